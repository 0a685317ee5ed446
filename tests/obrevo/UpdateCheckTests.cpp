/*
 * Tests the pieces a session's update check is built from. buildUpdateCheckRequest and
 * encodeRequestPath form the request; fetchUpdateReply sends it to a LoopbackServer and yields the
 * body only for a complete reply, rejecting error and redirect statuses, bad lengths, oversized or
 * cut bodies, and silence. parseUpdateReply then reads UPDATE, URL and PRODUCT_PAGE from that
 * body. Further tests cover the fetch's time limit, its stop flag and host name lookups through a
 * BlockingResolver, which holds each lookup until released. The last two tests write and read the
 * per-product cache file and check that a symbolic link at its name is replaced, not followed.
 */
#include "SDKs/obrevo/UpdateCheck.h"
#include "tests/core/TempHome.h"
#include "tests/obrevo/BlockingResolver.h"
#include "tests/obrevo/LoopbackServer.h"
#include "tests/obrevo/ObrevoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using TestSupport::LoopbackServer;

// The check's reply from the server at `host` and the server's port; "<no reply>" when there is none.
std::string checkReply(const char* host, const LoopbackServer& server)
{
    // The interface field is empty. The fetch gets no stop flag and its default time limit.
    const std::string request = Obrevo::buildUpdateCheckRequest(host, server.port(), "VORLANE", "1.0.5", "");
    std::string body;
    return Obrevo::fetchUpdateReply(host, server.port(), request, nullptr, body) ? body : "<no reply>";
}

TEST(UpdateCheckRequest, BytesOnTheWire)
{
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "UPDATE=0\n"));
    });
    // Only the body is returned, without the status line or headers.
    EXPECT_EQ("UPDATE=0\n", checkReply("127.0.0.1", server));
    // Written out as the server must see it: this build names its platform, Linux of its word size.
    const std::string platform = sizeof(void*) == 8 ? "LINUX_64" : "LINUX_32";
    // The whole request is compared byte for byte, header order included: HTTP/1.0, no request
    // body, and a Host header carrying the port.
    const std::string expected = "GET /update_available.php?WEB_ID=VORLANE&VERSION=1.0.5&INTERFACE=&PLATFORM=" +
                                 platform + " HTTP/1.0\r\n"
                                 "Connection: close\r\n"
                                 "Accept: */*\r\n"
                                 "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
                                 "User-Agent: qlbn-tesk/1.0\r\n"
                                 "Content-Type: text/plain\r\n"
                                 "Content-Length: 0\r\n"
                                 "\r\n";
    ASSERT_EQ(1u, server.requests().size());
    EXPECT_EQ(expected, server.requests()[0]);
}

TEST(UpdateCheckRequest, PathEncoding)
{
    // A space becomes '+'. Comma, semicolon, colon, apostrophe, the two UTF-8 bytes C3 A9, CR, LF
    // and 0x7F become %XX with upper-case hex. '/', '&', '=' and '?' pass through unchanged.
    EXPECT_EQ("/a+b%2C%3B%3A%27%C3%A9%0D%0A%7F&x=y?z/", Obrevo::encodeRequestPath("/a b,;:'\xC3\xA9\r\n\x7f&x=y?z/"));
    const std::string request = Obrevo::buildUpdateCheckRequest("h", 80, "WEB ID", "1.0.5", "i:f");
    // Query values go through the same encoding: "WEB ID" becomes "WEB+ID" and "i:f" becomes
    // "i%3Af".
    EXPECT_EQ(0u, request.find("GET /update_available.php?WEB_ID=WEB+ID&VERSION=1.0.5&INTERFACE=i%3Af&PLATFORM="));
    // The Host header names the port even when it is 80.
    EXPECT_NE(std::string::npos, request.find("\r\nHost: h:80\r\n"));
}

struct ReplyRow {
    const char* name;
    std::string wire; // everything the server sends
    // Whether fetchUpdateReply should succeed; the fields after it are checked only for rows that
    // succeed.
    bool replied;
    bool update;
    std::string url;
    std::string page;
};

TEST(UpdateCheckReply, Table)
{
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "9\r\nUPDATE=1\n\r\n13\r\nURL=http://h/i.deb\n\r\n0\r\n\r\n";
    const ReplyRow rows[] = {
        {"update", LoopbackServer::reply(200, "PRODUCT_PAGE=p\nUPDATE=1\nURL=http://h.example/dl/i.deb\n"), true, true,
         "h.example/dl/i.deb", "p"},
        {"url without prefix", LoopbackServer::reply(200, "UPDATE = 1\r\nURL=h/i.deb\r\n"), true, true, "h/i.deb", ""},
        {"update without url", LoopbackServer::reply(200, "UPDATE=1\n"), true, true, "", ""},
        {"no update", LoopbackServer::reply(200, "UPDATE=0\nURL=h/i.deb\nPRODUCT_PAGE=p\n"), true, false, "", "p"},
        {"missing keys", LoopbackServer::reply(200, "hello\n"), true, false, "", ""},
        {"https stays", LoopbackServer::reply(200, "UPDATE=1\nURL=https://h/i\n"), true, true, "https://h/i", ""},
        {"http/1.0 until close", "HTTP/1.0 200 OK\r\n\r\nUPDATE=1\nURL=h/x\n", true, true, "h/x", ""},
        {"chunked", chunked, true, true, "h/i.deb", ""},
        {"not found", LoopbackServer::reply(404, "UPDATE=1\nURL=h/x\n"), false, false, "", ""},
        {"redirect", LoopbackServer::reply(301, "", "Location: http://elsewhere/\r\n"), false, false, "", ""},
        {"empty body", LoopbackServer::reply(200, ""), false, false, "", ""},
        {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nUPDATE=1\n", false, false, "", ""},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nUPDATE=1\n", false, false, "", ""},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\nUPDATE=1\n", false, false, "", ""},
        {"huge body", "HTTP/1.0 200 OK\r\n\r\n" + std::string(Obrevo::kMaxReplyBody + 10, 'x'), false, false, "", ""},
        {"cut chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nUPDATE=1\n", false, false, "", ""},
        {"garbage", "SSH-2.0-OpenSSH\r\n", false, false, "", ""},
        {"nothing", "", false, false, "", ""},
    };
    for (const ReplyRow& row : rows) {
        LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) { c.send(row.wire); });
        const std::string request = Obrevo::buildUpdateCheckRequest("127.0.0.1", server.port(), "VORLANE", "1.0.5", "");
        std::string body;
        const bool replied = Obrevo::fetchUpdateReply("127.0.0.1", server.port(), request, nullptr, body);
        EXPECT_EQ(row.replied, replied) << row.name;
        // Parsing is tested only on bodies that were accepted.
        if (!replied)
            continue;
        const Obrevo::UpdateReply reply = Obrevo::parseUpdateReply(body.data(), body.size());
        EXPECT_EQ(row.update, reply.update) << row.name;
        EXPECT_EQ(row.url, reply.url) << row.name;
        EXPECT_EQ(row.page, reply.productPage) << row.name;
    }
}

TEST(UpdateCheckReply, NoServerListening)
{
    unsigned short port;
    {
        // The server is destroyed at the end of this block, so nothing listens on the port the
        // fetch then uses.
        LoopbackServer server([](LoopbackServer::Connection&, const std::string&) {});
        port = server.port();
    }
    std::string body;
    EXPECT_FALSE(Obrevo::fetchUpdateReply("127.0.0.1", port, "GET / HTTP/1.0\r\n\r\n", nullptr, body));
}

// A server that sends one byte now and then keeps no check alive past its time limit.
TEST(UpdateCheckReply, ADrippingServerIsCutOffByTheTimeLimit)
{
    // After 9 body bytes of the 60000 announced, the server drips one byte every 10 ms, at most
    // 3000 times. That is about 100 bytes per second, so the body cannot complete within the 1000
    // ms limit passed below, even though data keeps arriving.
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 60000\r\n\r\nUPDATE=1\n");
        for (int i = 0; i < 3000 && !c.closedByPeer(); ++i) { // at most 30 s
            c.send("x");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::atomic<bool> stop{false};
    std::atomic<int> replied{-1};
    std::thread check([&] {
        std::string body;
        const std::string request = Obrevo::buildUpdateCheckRequest("127.0.0.1", server.port(), "VORLANE", "1.0.5", "");
        // The last argument sets a 1000 ms limit. `replied` stays -1 until the fetch returns.
        replied = Obrevo::fetchUpdateReply("127.0.0.1", server.port(), request, &stop, body, 1000) ? 1 : 0;
    });
    const bool ended = TestSupport::eventually([&] { return replied.load() != -1; });
    stop = true; // the test ends either way
    check.join();
    EXPECT_TRUE(ended) << "the time limit ends the check";
    EXPECT_EQ(0, replied.load());
}

// Names go through the resolver and the check connects to the address it gives; a literal address needs no
// lookup.
TEST(UpdateCheckReply, HostNamesAreLookedUp)
{
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "UPDATE=0\n"));
    });
    const struct {
        const char* host;
        const char* answer; // null: not found
        const char* reply;
        std::vector<std::string> lookups;
    } rows[] = {
        {"updates.example", "127.0.0.1", "UPDATE=0\n", {"updates.example"}},
        {"nowhere.invalid", nullptr, "<no reply>", {"nowhere.invalid"}},
        {"127.0.0.1", nullptr, "UPDATE=0\n", {}},
    };
    for (const auto& row : rows) {
        // Releasing before the check makes each lookup answer at once with row.answer, and a null
        // answer makes the lookup fail.
        TestSupport::BlockingResolver resolver;
        resolver.release(row.answer);
        EXPECT_EQ(row.reply, checkReply(row.host, server)) << row.host;
        EXPECT_EQ(row.lookups, resolver.hosts()) << row.host;
    }
    // Two requests, because nowhere.invalid never resolves and so never connects.
    ASSERT_EQ(2u, server.requests().size());
    // The Host header keeps the name that was looked up, not the address it resolved to.
    EXPECT_NE(std::string::npos, server.requests()[0].find("\r\nHost: updates.example:" + std::to_string(server.port())));
}

// A name server that never answers holds the check no longer than its time limit, or than a stop: the check
// ends while the lookup is still blocked.
TEST(UpdateCheckReply, AnUnansweredLookupEndsAtTheLimitOrTheStop)
{
    // One row is ended by a 300 ms limit alone; the other keeps the full kCheckTimeLimitMs and is
    // ended by the stop flag.
    const struct {
        const char* name;
        int limitMs;
        bool stop;
    } rows[] = {
        {"time limit", 300, false},
        {"stop", Obrevo::kCheckTimeLimitMs, true},
    };
    for (const auto& row : rows) {
        TestSupport::BlockingResolver resolver;
        std::atomic<bool> stop{false};
        std::atomic<int> replied{-1};
        TestSupport::Background check(
            [&] {
                std::string body;
                const std::string request = Obrevo::buildUpdateCheckRequest("updates.example", 80, "VORLANE", "1.0.5", "");
                // Port 80 is never reached, because the lookup is held the whole time.
                replied = Obrevo::fetchUpdateReply("updates.example", 80, request, &stop, body, row.limitMs) ? 1 : 0;
            },
            [&] { resolver.release(); });
        ASSERT_TRUE(TestSupport::eventually([&] { return resolver.started() == 1; })) << row.name;
        if (row.stop)
            stop = true;
        EXPECT_TRUE(check.endsWithin(std::chrono::seconds(2))) << row.name;
        // The lookup is still held when the check returns, so the check ended without it.
        EXPECT_FALSE(resolver.released()) << row.name;
        EXPECT_EQ(0, replied.load()) << row.name;
    }
}

// The system's resolver, with a name every system knows.
TEST(UpdateCheckReply, TheSystemResolverFindsLocalhost)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Skips rather than fails when the system cannot resolve localhost. No BlockingResolver is set
    // up in this test.
    if (::getaddrinfo("localhost", nullptr, &hints, &found) != 0)
        GTEST_SKIP() << "this system does not know localhost";
    ::freeaddrinfo(found);
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "UPDATE=1\nURL=h/i.deb\n"));
    });
    EXPECT_EQ("UPDATE=1\nURL=h/i.deb\n", checkReply("localhost", server));
}

TEST(UpdateCheckCache, WrittenAndReadBack)
{
    TestSupport::TempHome home;
    // Before any write, reading the cache gives an empty string.
    EXPECT_EQ("", Obrevo::readCacheFile("QUENTA Vorlane"));
    Obrevo::writeCacheFile("QUENTA Vorlane", "https://example.invalid/vorlane");
    // The cache lives under the temporary home, in a per-product folder, as 0.cache.
    const std::string path = home.root() + "/data/Orlimax/QUENTA Vorlane/0.cache";
    EXPECT_EQ("PRODUCT_PAGE=https://example.invalid/vorlane\n", TestSupport::readFile(path));
    EXPECT_EQ("https://example.invalid/vorlane", Obrevo::readCacheFile("QUENTA Vorlane"));
    // An empty page is still written as the key with an empty value, and reads back as empty.
    Obrevo::writeCacheFile("QUENTA Vorlane", "");
    EXPECT_EQ("PRODUCT_PAGE=\n", TestSupport::readFile(path));
    EXPECT_EQ("", Obrevo::readCacheFile("QUENTA Vorlane"));
}

// A link planted at the cache's name is replaced by the cache; the file, folder or missing name it pointed
// to is left as it was.
TEST(UpdateCheckCache, ALinkAtItsNameIsReplacedNotFollowed)
{
    TestSupport::TempHome home;
    const std::string folder = home.root() + "/data/Orlimax/QUENTA Vorlane/";
    const std::string cache = folder + "0.cache";
    const std::string target = home.root() + "/target";
    enum Target { kUserFile, kMissing, kFolder };
    // Each round points a link at a different kind of target: a user's file, a name that does not
    // exist, and a folder.
    for (const Target kind : {kUserFile, kMissing, kFolder}) {
        SCOPED_TRACE(kind);
        // Clears the target left by the previous round before the new kind is created.
        TestSupport::removeTree(target);
        if (kind == kUserFile) {
            FILE* f = std::fopen(target.c_str(), "w");
            ASSERT_NE(nullptr, f);
            std::fputs("the user's own text", f);
            std::fclose(f);
        } else if (kind == kFolder) {
            ASSERT_EQ(0, ::mkdir(target.c_str(), 0700));
        }
        // The first write creates the folder and a real cache file; that file is then swapped for
        // the link.
        Obrevo::writeCacheFile("QUENTA Vorlane", "first");
        TestSupport::removeTree(cache);
        ASSERT_EQ(0, ::symlink(target.c_str(), cache.c_str()));

        Obrevo::writeCacheFile("QUENTA Vorlane", "https://example.invalid/p");
        struct stat st;
        ASSERT_EQ(0, ::lstat(cache.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself was replaced";
        EXPECT_EQ("PRODUCT_PAGE=https://example.invalid/p\n", TestSupport::readFile(cache));
        if (kind == kUserFile)
            EXPECT_EQ("the user's own text", TestSupport::readFile(target));
        else if (kind == kMissing)
            EXPECT_FALSE(TestSupport::exists(target));
        else
            EXPECT_TRUE(TestSupport::listNames(target).empty());
        // Any name other than 0.cache in the folder fails this check.
        EXPECT_EQ(std::vector<std::string>{"0.cache"}, TestSupport::listNames(folder)) << "no temporary file left";
    }
}

} // namespace
