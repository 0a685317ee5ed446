/*
 * Tests the HTTP downloader against a LoopbackServer in this process. Each test scripts the raw
 * bytes the server sends and runs a download, often on a thread of its own so the test can act
 * mid-transfer. It then checks the result code, the files left in a temporary home and the
 * callback reports gathered in Reports. Success is 0, and every refusal or failure checked here
 * returns 1. The tests read callback code 1 as progress, 2 as finished, 3 as a question the
 * callback answers and 4 as failure; a failed download must end on 4 and leave no file behind.
 */
#include "SDKs/obrevo/CSimpleHTTPDownloader.h"
#include "SDKs/obrevo/DownloadFile.h"
#include "tests/core/TempHome.h"
#include "tests/obrevo/BlockingResolver.h"
#include "tests/obrevo/LoopbackServer.h"
#include "tests/obrevo/ObrevoTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using TestSupport::LoopbackServer;

// What the callback saw, from whichever thread.
struct Reports {
    // Guards every field below, since the downloader may call back from a thread other than the
    // test's.
    std::mutex lock;
    std::vector<int> codes;
    std::vector<float> progress;
    // Stays -1 until a code 2 report arrives, so a missing finish report shows as -1 rather than a
    // plausible fraction.
    float finished = -1.0f;
    // Returned for code 3; 0 keeps the downloader waiting, which UnconfirmedBodyWaitsUntilShutDown
    // relies on.
    int confirmAnswer = 1;

    // Only the code and the float are used; the other arguments are ignored.
    static int callback(void* user, int code, int, float value, void*)
    {
        Reports& self = *static_cast<Reports*>(user);
        std::lock_guard<std::mutex> guard(self.lock);
        self.codes.push_back(code);
        if (code == 1)
            self.progress.push_back(value);
        if (code == 2)
            self.finished = value;
        // Any code other than 3 gets 0 back, so the answer matters only for the question.
        return code == 3 ? self.confirmAnswer : 0;
    }
    float highest()
    {
        std::lock_guard<std::mutex> guard(lock);
        // Returns -1 with no progress yet, which keeps the server's wait loop in
        // CompleteFileWithProgress waiting.
        return progress.empty() ? -1.0f : *std::max_element(progress.begin(), progress.end());
    }
    int last()
    {
        std::lock_guard<std::mutex> guard(lock);
        // Returns 0 when nothing was reported, a code the tests never expect, so "no report" fails
        // checks on last().
        return codes.empty() ? 0 : codes.back();
    }
    int count(int code)
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (int c : codes)
            n += c == code;
        return n;
    }
};

// Builds a body whose bytes depend on their position, so a shifted or dropped chunk changes the
// content.
std::string payload(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131u) >> 3);
    return bytes;
}

TEST(MiniHTTP, RequestBytesForAPathWithBlanks)
{
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) { c.send(LoopbackServer::reply(200, "ok")); });
    Obrevo::CSimpleHTTPDownloader downloader;
    void* body = nullptr;
    int length = 0;
    // The path goes in as a "%s" argument, so its % signs are data and not format directives.
    ASSERT_EQ(0, downloader.DownloadFromURL("127.0.0.1", server.port(), "%s", &body, &length, nullptr, nullptr,
                                            "dir/my file%41.deb"));
    ASSERT_NE(nullptr, body);
    EXPECT_EQ("ok", std::string(static_cast<char*>(body), static_cast<size_t>(length)));
    std::free(body);
    ASSERT_EQ(1u, server.requests().size());
    // The request line gains a leading slash and the blank becomes %20, while the existing %41 is
    // sent unchanged; Host carries the port.
    EXPECT_EQ("GET /dir/my%20file%41.deb HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n\r\n",
              server.requests()[0]);
}

TEST(Downloader, CompleteFileWithProgress)
{
    TestSupport::TempHome home;
    const std::string content = payload(300000);
    const std::string all = LoopbackServer::reply(200, content);
    // The share of the body in the first half of the reply.
    const size_t head = all.size() - content.size();
    // With a 300000-byte body the head "HTTP/1.1 200 X\r\nContent-Length: 300000\r\n\r\n" is 42
    // bytes, so all is 300042 and the first send carries 150021 - 42 = 149979 body bytes, giving
    // half = 0.49993.
    const float half = float(double(all.size() / 2 - head) / double(content.size()));
    Reports reports;
    std::atomic<size_t> reportsBeforeRest{0};
    const std::string destination = home.root() + "/installer.deb";
    std::vector<std::string> namesAtPause;
    LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) {
        // Half, then the rest once the client has reported all of that half.
        c.send(all.substr(0, all.size() / 2));
        // Polls for at most about 20 s, so a client that never reports half still lets the server
        // finish.
        for (int i = 0; i < 20000 && reports.highest() < half - 1e-6f; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            // Taking the reports lock makes the count and the directory listing one snapshot: no
            // progress report can slip in between them.
            std::lock_guard<std::mutex> guard(reports.lock);
            reportsBeforeRest = reports.progress.size();
            namesAtPause = TestSupport::listNames(home.root());
        }
        c.send(all.substr(all.size() / 2));
    });
    Obrevo::CSimpleHTTPDownloader downloader;
    std::string written;
    EXPECT_EQ(0, downloader.DownloadFromURLToFile("127.0.0.1", server.port(), "dl/installer.deb", destination.c_str(),
                                                  &written, &Reports::callback, &reports));
    EXPECT_EQ(destination, written);
    EXPECT_EQ(content, TestSupport::readFile(destination));
    // Half-way, the body lay only in a hidden file: the name appears once the file is complete.
    std::vector<std::string> halfWay;
    {
        std::lock_guard<std::mutex> guard(reports.lock);
        halfWay = namesAtPause;
    }
    // Exactly one entry half-way means no visible destination file existed yet beside the hidden
    // one.
    ASSERT_EQ(1u, halfWay.size());
    EXPECT_EQ('.', halfWay[0][0]) << halfWay[0];
    EXPECT_NE(std::string::npos, halfWay[0].find("installer.deb")) << halfWay[0];
    struct stat st;
    ASSERT_EQ(0, ::stat(destination.c_str(), &st));
    // Checks all three execute bits, for owner, group and others.
    EXPECT_EQ(0, st.st_mode & 0111) << "a download is never executable";
    // At least one code 3 question was asked before the body was accepted.
    EXPECT_GE(reports.count(3), 1);
    EXPECT_EQ(1, reports.count(2));
    EXPECT_EQ(0, reports.count(4));
    EXPECT_EQ(2, reports.last()) << "finished comes last, after the file is written";
    ASSERT_FALSE(reports.progress.empty());
    for (size_t i = 0; i < reports.progress.size(); ++i) {
        EXPECT_GE(reports.progress[i], 0.0f);
        EXPECT_LE(reports.progress[i], 1.0f);
        if (i > 0) {
            // Progress never goes backwards.
            EXPECT_GE(reports.progress[i], reports.progress[i - 1]);
        }
    }
    // While only the first half was sent, the reports told how much of the body had come: never more, and
    // at last all of it.
    const size_t early = reportsBeforeRest.load();
    // At least one report must have come during the pause, or the checks on early reports below
    // would prove nothing.
    ASSERT_GE(early, 1u);
    for (size_t i = 0; i < early; ++i)
        EXPECT_LE(reports.progress[i], half + 1e-6f) << i;
    // The last report before the rest was sent equals the share already sent, so progress counts
    // body bytes only and never the head.
    EXPECT_NEAR(reports.progress[early - 1], half, 1e-6f);
    EXPECT_EQ(1.0f, reports.finished);
}

TEST(Downloader, ExistingFilesAreNeverReplaced)
{
    TestSupport::TempHome home;
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) { c.send(LoopbackServer::reply(200, "new")); });
    const std::string destination = home.root() + "/setup.tar.gz";
    const std::string other = home.root() + "/elsewhere";
    {
        FILE* f = std::fopen(destination.c_str(), "wb");
        std::fputs("mine", f);
        std::fclose(f);
    }
    // A link in the way is not followed either.
    ASSERT_EQ(0, ::symlink(other.c_str(), (home.root() + "/setup.tar-1.gz").c_str()));
    Obrevo::CSimpleHTTPDownloader downloader;
    std::string written;
    ASSERT_EQ(0, downloader.DownloadFromURLToFile("127.0.0.1", server.port(), "setup.tar.gz", destination.c_str(),
                                                  &written, nullptr, nullptr));
    // The number goes before the last extension only ("setup.tar" + "-2" + ".gz"), and the name
    // taken by the link is skipped as well.
    EXPECT_EQ(home.root() + "/setup.tar-2.gz", written);
    EXPECT_EQ("new", TestSupport::readFile(written));
    EXPECT_EQ("mine", TestSupport::readFile(destination));
    // elsewhere still missing shows the link was not followed.
    EXPECT_FALSE(TestSupport::exists(other));
}

struct FailRow {
    const char* name;
    std::string wire;
};

TEST(Downloader, BadRepliesFailAndLeaveNoFile)
{
    TestSupport::TempHome home;
    // Each row is the whole byte stream the server sends before closing. 18446744073709551616 is
    // 2^64, one more than the largest 64-bit unsigned value, and 1099511627776 is 2^40 bytes.
    const FailRow rows[] = {
        {"closed early", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(400, 'a')},
        {"no length", "HTTP/1.1 200 OK\r\n\r\n" + std::string(100, 'a')},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\naaaa"},
        {"overflowing length", "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551616\r\n\r\naaaa"},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\naaaa"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n4\r\naaaa\r\n0\r\n\r\n"},
        {"empty body", LoopbackServer::reply(200, "")},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n"},
        {"redirect", LoopbackServer::reply(301, "moved", "Location: http://elsewhere/x\r\n")},
        {"not found", LoopbackServer::reply(404, "none")},
        {"long header line", "HTTP/1.1 200 OK\r\nX: " + std::string(5000, 'x') + "\r\nContent-Length: 1\r\n\r\na"},
        {"not http", "220 mail.example ESMTP\r\n"},
        {"silence", ""},
    };
    for (const FailRow& row : rows) {
        // A fresh server and downloader per row, so one row's connection cannot affect the next.
        LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) { c.send(row.wire); });
        Obrevo::CSimpleHTTPDownloader downloader;
        Reports reports;
        const std::string destination = home.root() + "/file.deb";
        EXPECT_NE(0, downloader.DownloadFromURLToFile("127.0.0.1", server.port(), "file.deb", destination.c_str(),
                                                      nullptr, &Reports::callback, &reports))
            << row.name;
        // Every failure ends on a code 4 report and never reports finished.
        EXPECT_EQ(4, reports.last()) << row.name;
        EXPECT_EQ(0, reports.count(2)) << row.name;
        // An empty home means neither the destination nor any hidden partial file survives a
        // failure.
        EXPECT_TRUE(TestSupport::listNames(home.root()).empty()) << row.name;
    }
}

TEST(Downloader, RefusesWhatDoesNotFit)
{
    Obrevo::CSimpleHTTPDownloader downloader;
    void* body = nullptr;
    int length = 0;
    // 300 characters are more than the downloader accepts for a path; the next line tries to
    // smuggle a header through CR LF, and the one after gives an empty host.
    const std::string longPath(300, 'p');
    EXPECT_EQ(1, downloader.DownloadFromURL("127.0.0.1", 9, "%s", &body, &length, nullptr, nullptr, longPath.c_str()));
    EXPECT_EQ(1, downloader.DownloadFromURL("127.0.0.1", 9, "%s", &body, &length, nullptr, nullptr, "a\r\nX: y"));
    EXPECT_EQ(1, downloader.DownloadFromURL("", 9, "%s", &body, &length, nullptr, nullptr, "a"));
    // Refused requests must leave the out-parameters untouched at null and 0.
    EXPECT_EQ(nullptr, body);
    EXPECT_EQ(0, length);
}

TEST(Downloader, UnconfirmedBodyWaitsUntilShutDown)
{
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "body"));
        // Keeps the connection open after the complete reply, so only shutDown can end the waiting
        // download.
        c.stall();
    });
    Obrevo::CSimpleHTTPDownloader downloader;
    Reports reports;
    // Declines the code 3 question, leaving the downloader waiting on the caller's thread.
    reports.confirmAnswer = 0;
    std::atomic<int> result{-1};
    std::thread caller([&] {
        void* body = nullptr;
        int length = 0;
        result = downloader.DownloadFromURL("127.0.0.1", server.port(), "x", &body, &length, &Reports::callback, &reports);
        std::free(body);
    });
    // shutDown is called only once the question has been asked, so the test cancels a download
    // that is already waiting.
    while (reports.count(3) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    downloader.shutDown();
    caller.join();
    EXPECT_EQ(1, result.load());
    EXPECT_EQ(4, reports.last());
    // Once shut down, the downloader refuses new work.
    void* body = nullptr;
    int length = 0;
    // Asks for the same reachable server as before and is still refused, so the refusal comes from
    // the shut-down state alone.
    EXPECT_EQ(1, downloader.DownloadFromURL("127.0.0.1", server.port(), "x", &body, &length, nullptr, nullptr));
}

TEST(Downloader, ShutDownCancelsAStalledBody)
{
    TestSupport::TempHome home;
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) {
        // Sends 1000 of the 100000 announced bytes and then holds the line, so the body never
        // completes on its own.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'a'));
        c.stall();
    });
    auto downloader = std::make_unique<Obrevo::CSimpleHTTPDownloader>();
    Reports reports;
    std::atomic<int> result{-1};
    const std::string destination = home.root() + "/stalled.deb";
    std::thread caller([&] {
        result = downloader->DownloadFromURLToFile("127.0.0.1", server.port(), "stalled.deb", destination.c_str(),
                                                   nullptr, &Reports::callback, &reports);
    });
    // Waits for the first progress report, so shutDown hits a transfer with body bytes already
    // written.
    while (reports.count(1) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    downloader->shutDown();
    caller.join();
    // Destroys the downloader before the checks, so they also cover whatever its destruction
    // leaves on disk.
    downloader.reset();
    EXPECT_EQ(1, result.load());
    EXPECT_EQ(4, reports.last());
    EXPECT_FALSE(TestSupport::exists(destination));
}

// A server that sends one byte now and then keeps no download alive past its time limit: it fails as a cut
// connection does and leaves no file. Progress is reported only when more has come, never for a poll alone.
TEST(Downloader, ADrippingServerIsCutOffByTheTimeLimit)
{
    TestSupport::TempHome home;
    std::atomic<int> dripped{0};
    LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        // A byte every 10 ms, for at most 3000 bytes, stopping once the client has gone.
        for (int i = 0; i < 3000 && !c.closedByPeer(); ++i) { // at most 30 s
            c.send("x");
            ++dripped;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    Obrevo::CSimpleHTTPDownloader downloader;
    // A 1000 ms limit against a drip that could last up to 30 s.
    downloader.setTimeLimit(1000);
    Reports reports;
    std::atomic<int> result{-1};
    const std::string destination = home.root() + "/slow.deb";
    std::thread caller([&] {
        result = downloader.DownloadFromURLToFile("127.0.0.1", server.port(), "slow.deb", destination.c_str(), nullptr,
                                                  &Reports::callback, &reports);
    });
    const bool ended = TestSupport::eventually([&] { return result.load() != -1; });
    if (!ended)
        downloader.shutDown(); // the test ends either way
    caller.join();
    EXPECT_TRUE(ended) << "the time limit ends the download";
    EXPECT_EQ(1, result.load());
    EXPECT_EQ(4, reports.last());
    EXPECT_TRUE(TestSupport::listNames(home.root()).empty());
    ASSERT_FALSE(reports.progress.empty());
    // At most one report per dripped byte plus one; more would mean reports for polls that brought
    // nothing.
    EXPECT_LE(reports.progress.size(), static_cast<size_t>(dripped.load()) + 1);
    for (size_t i = 1; i < reports.progress.size(); ++i)
        EXPECT_GT(reports.progress[i], reports.progress[i - 1]) << "report " << i << " tells nothing new";
}

// A name server that never answers holds no download past its time limit, nor the caller of shutDown: both
// end while the lookup is still blocked, and leave no file.
TEST(Downloader, AnUnansweredLookupEndsAtTheLimitOrAtShutDown)
{
    TestSupport::TempHome home;
    // The first row relies on a 300 ms limit alone; the second keeps the default limit and must be
    // ended by shutDown.
    const struct {
        const char* name;
        int limitMs; // 0: the default
        bool shutDown;
    } rows[] = {
        {"time limit", 300, false},
        {"shut down", 0, true},
    };
    for (const auto& row : rows) {
        // Declared first in the loop body, so it is destroyed last: its destructor answers the
        // still-blocked lookup and joins that thread after the downloader is gone.
        TestSupport::BlockingResolver resolver;
        Obrevo::CSimpleHTTPDownloader downloader;
        if (row.limitMs > 0)
            downloader.setTimeLimit(row.limitMs);
        Reports reports;
        std::atomic<int> result{-1};
        const std::string destination = home.root() + "/i.deb";
        TestSupport::Background caller(
            [&] {
                // files.example is resolved through the BlockingResolver installed above, so its
                // lookup blocks until released.
                result = downloader.DownloadFromURLToFile("files.example", 80, "i.deb", destination.c_str(), nullptr,
                                                          &Reports::callback, &reports);
            },
            [&] { resolver.release(); });
        // The lookup must have started before any timing is judged, otherwise an early refusal
        // could pass as a timely end.
        ASSERT_TRUE(TestSupport::eventually([&] { return resolver.started() == 1; })) << row.name;
        if (row.shutDown) {
            // shutDown runs on a thread of its own, so a shutDown that blocked on the lookup would
            // show as a timeout rather than hang the test.
            TestSupport::Background stopping([&] { downloader.shutDown(); }, [&] { resolver.release(); });
            EXPECT_TRUE(stopping.endsWithin(std::chrono::seconds(2))) << row.name;
        }
        EXPECT_TRUE(caller.endsWithin(std::chrono::seconds(2))) << row.name;
        // Still unreleased means both the caller and shutDown ended while the lookup was blocked,
        // not because it answered.
        EXPECT_FALSE(resolver.released()) << row.name;
        EXPECT_EQ(1, result.load()) << row.name;
        EXPECT_EQ(4, reports.last()) << row.name;
        EXPECT_TRUE(TestSupport::listNames(home.root()).empty()) << row.name;
    }
}

// The installer goes to the file as it arrives: however large, no buffer near its size is ever taken.
TEST(Downloader, ALargeBodyIsWrittenAsItArrivesNotHeldInMemory)
{
    TestSupport::TempHome home;
    // A 16 MiB body (1 << 20 is 1 MiB).
    const std::string content = payload(size_t(16) << 20);
    const std::string wire = LoopbackServer::reply(200, content);
    LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) { c.send(wire); });
    Obrevo::CSimpleHTTPDownloader downloader;
    Reports reports;
    const std::string destination = home.root() + "/large.deb";
    std::string written;
    // Only the download runs between watch and unwatch, so the figure returned covers the download
    // alone.
    TestSupport::watchProcessAllocations();
    const int result = downloader.DownloadFromURLToFile("127.0.0.1", server.port(), "large.deb", destination.c_str(),
                                                        &written, &Reports::callback, &reports);
    const size_t largest = TestSupport::unwatchProcessAllocations();
    ASSERT_EQ(0, result);
    EXPECT_EQ(destination, written);
    EXPECT_EQ(content, TestSupport::readFile(destination));
    EXPECT_EQ(1, reports.count(2));
    // The figure must stay below 1 MiB, a sixteenth of the body.
    EXPECT_LT(largest, size_t(1) << 20) << "the body was held in memory";
}

} // namespace
