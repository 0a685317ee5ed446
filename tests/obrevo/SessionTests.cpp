/*
 * Drives CObrevoSession through its update cycle against servers on the loopback interface. Each
 * test stores the UpdateServer preference, builds a session with makeSession, then calls
 * handleAutoUpdate again and again while advancing the tick counter, because the session only
 * moves on when it is polled. A RecordingListener counts the callbacks the session makes. The
 * tests also read the session's state, the LastUpdateCheck preference and the files in a per-test
 * Downloads folder to see what a check or download left behind. Later tests cover the single
 * per-process claim held through update_handling_session, and check that destroying a session
 * returns promptly while a check, a lookup or a download is still under way.
 */
#include "SDKs/CORE/CRegistryHandler.h"
#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/obrevo/CObrevoSession.h"
#include "SDKs/obrevo/DownloadFile.h"
#include "platform/alerts/AlertPresenter.h"
#include "platform/process/ProcessRunner.h"
#include "tests/core/TempHome.h"
#include "tests/obrevo/BlockingResolver.h"
#include "tests/obrevo/LoopbackServer.h"
#include "tests/obrevo/ObrevoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Obrevo::CObrevoSession;
using TestSupport::LoopbackServer;

// The product name is passed both to the session's initialize and to the registry key the
// preference helpers open, so the helpers read and write the same values the session uses.
const char kProduct[] = "QUENTA Vorlane";

// Every counter is atomic because the tests wait for download callbacks with eventually() while
// the download runs elsewhere. The handler flag sets what isObrevoHandlerType reports; with false
// the session asks through the alert presenter instead, as MessageBoxFormOfTheOffer shows.
class RecordingListener : public Obrevo::IObrevoSessionListener {
public:
    explicit RecordingListener(bool handler = true) : handler_(handler) {}
    bool isObrevoHandlerType() override { return handler_; }
    void* getSystemWindow() override { return nullptr; }
    void setUpdateAvailable() override { ++available; }
    void setDownloadProgress(float) override { ++progress; }
    void setDownloadFinished() override { ++finished; }
    void setDownloadFailed() override { ++failed; }

    std::atomic<int> available{0}, progress{0}, finished{0}, failed{0};

private:
    bool handler_;
};

std::string preference(const char* key)
{
    Core::CRegistryHandler registry("ORLIMAX", kProduct);
    char value[260];
    return registry.getString(key, value, nullptr) ? std::string(value) : std::string("<none>");
}

// ASSERT_TRUE inside a void helper only returns from this helper on failure; the calling test goes
// on, but the failure is still recorded.
void setPreference(const char* key, const std::string& value)
{
    Core::CRegistryHandler registry("ORLIMAX", kProduct);
    ASSERT_TRUE(registry.setString(key, value.c_str()));
}

using TestSupport::eventually;

// Each test gets a fresh temporary home, and XDG_DOWNLOAD_DIR points at its Downloads folder so
// downloads land where the test can list them. TearDown removes the variable so it cannot reach
// later tests.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        downloads = home.root() + "/Downloads";
        Core::File::mkDirRecursive(downloads.c_str());
        ::setenv("XDG_DOWNLOAD_DIR", downloads.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DOWNLOAD_DIR");
    }
    std::unique_ptr<CObrevoSession> makeSession()
    {
        auto session = std::make_unique<CObrevoSession>(CObrevoSession::kModeDownload);
        session->initialize(kProduct, "VORLANE", 0x10005);
        return session;
    }
    // Claims, waits out the start delay, and reads the preferences.
    void start(CObrevoSession& session, Obrevo::IObrevoSessionListener* listener)
    {
        session.handleAutoUpdate(listener);
        ticks.addTicks(61); // just over the one-second start delay
        // The second call comes after the delay and reads UpdateServer and LastUpdateCheck.
        // Without a server the session ends here, as WithoutAServerItNeverChecks expects.
        session.handleAutoUpdate(listener);
    }
    // Runs the session until the check has ended (state 2 seen and acted on, or -1).
    void runCheck(CObrevoSession& session, Obrevo::IObrevoSessionListener* listener)
    {
        start(session, listener);
        // This call starts the check, which finishes off the polling thread, so the state is
        // polled until it leaves kBusy. The last call then acts on the result; after an offer the
        // state is kBusy again while the answer is awaited.
        session.handleAutoUpdate(listener);
        ASSERT_TRUE(eventually([&] { return session.state() != CObrevoSession::kBusy; }));
        session.handleAutoUpdate(listener);
    }

    // Checks against a server that offers the installer at `url`, then agrees to the download.
    std::unique_ptr<CObrevoSession> acceptOffer(const std::string& url, RecordingListener& listener);

    // Provides a new, empty home for each test, so preferences and the cache start unset.
    TestSupport::TempHome home;
    // Controls the time the session sees: per the comments in start and
    // StartDelayThenPreferenceRead, 60 ticks make 1000 ms.
    TestSupport::FakeTicks ticks;
    std::string downloads;
};

// Answers the check with `reply` and the download of /dl/... with `installer`.
LoopbackServer::Responder updateServer(const std::string& reply, const std::string& installer)
{
    // 26 is the length of "GET /update_available.php?": 4 for "GET ", 21 for the path, 1 for "?".
    // Only check requests get `reply`; every other request, such as the installer download, gets
    // `installer`.
    return [=](LoopbackServer::Connection& c, const std::string& request) {
        if (request.compare(0, 26, "GET /update_available.php?") == 0)
            c.send(LoopbackServer::reply(200, reply));
        else
            c.send(LoopbackServer::reply(200, installer));
    };
}

std::unique_ptr<CObrevoSession> SessionTest::acceptOffer(const std::string& url, RecordingListener& listener)
{
    // The check server lives only until this function returns. runCheck has already finished the
    // check by then, and the download goes to the host named in `url`.
    LoopbackServer checks(updateServer("UPDATE=1\nURL=" + url + "\n", ""));
    setPreference("UpdateServer", checks.hostAndPort());
    auto session = makeSession();
    runCheck(*session, &listener);
    session->setDownloadConfirmation(true, &listener);
    return session;
}

// The fresh temporary home holds no UpdateServer preference, so the session finishes right after
// the start delay without contacting anything.
TEST_F(SessionTest, WithoutAServerItNeverChecks)
{
    auto session = makeSession();
    RecordingListener listener;
    start(*session, &listener);
    EXPECT_TRUE(session->autoUpdateDone());
}

TEST_F(SessionTest, StartDelayThenPreferenceRead)
{
    setPreference("UpdateServer", "127.0.0.1:9");
    auto session = makeSession();
    RecordingListener listener;
    session->handleAutoUpdate(&listener);
    // The first call claims the check, so the process-wide update_handling_session now holds this
    // session's number.
    EXPECT_EQ(session->sessionNumber(), Obrevo::update_handling_session.load());
    ticks.addTicks(60); // exactly 1000 ms: not yet
    session->handleAutoUpdate(&listener);
    EXPECT_EQ(CObrevoSession::kPending, session->state());
    ticks.addTicks(1);
    session->handleAutoUpdate(&listener);
    EXPECT_EQ(CObrevoSession::kDue, session->state());
}

// Rows fall on either side of the limit named by the test: 21 h ago gives kDone and 23 h ago gives
// kDue. Empty or non-numeric text counts as never checked. Text after the number is ignored, so
// "<21 h ago>xyz" still gives kDone.
TEST_F(SessionTest, TwentyTwoHourRule)
{
    setPreference("UpdateServer", "127.0.0.1:9");
    const long long now = static_cast<long long>(std::time(nullptr));
    const struct {
        std::string last;
        int state;
    } rows[] = {
        {"<absent>", CObrevoSession::kDue},
        {"", CObrevoSession::kDue},
        {"abc", CObrevoSession::kDue},
        {std::to_string(now - 21 * 3600), CObrevoSession::kDone},
        {std::to_string(now - 21 * 3600) + "xyz", CObrevoSession::kDone},
        {std::to_string(now - 23 * 3600), CObrevoSession::kDue},
    };
    for (const auto& row : rows) {
        // The "<absent>" row only works because it runs first: no row removes the key, so later
        // sessions always find some value.
        if (row.last != "<absent>")
            setPreference("LastUpdateCheck", row.last);
        auto session = makeSession();
        // A null listener is enough here, since only the state after the preference read is
        // checked.
        start(*session, nullptr);
        EXPECT_EQ(row.state, session->state()) << row.last;
    }
}

TEST_F(SessionTest, UpdateFoundDownloadedIntoTheDownloadFolder)
{
    // 70000 bytes is large enough that the reply is sent in two parts below.
    const std::string installer(70000, 'i');
    RecordingListener listener;
    // Sends the first 1000 bytes of the reply, then waits up to 20000 × 1 ms for the first
    // progress callback before sending the rest. This forces at least one progress report
    // mid-download instead of the whole file arriving in one read.
    LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) {
        const std::string all = LoopbackServer::reply(200, installer);
        c.send(all.substr(0, 1000));
        for (int i = 0; i < 20000 && listener.progress.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c.send(all.substr(1000));
    });
    // `real` answers the check; the URL it offers points at `server` and its file name contains a
    // space.
    LoopbackServer real(updateServer("PRODUCT_PAGE=page\nUPDATE=1\nURL=http://127.0.0.1:" + std::to_string(server.port()) +
                                         "/dl/Vorlane 1.0.6.deb\n",
                                     installer));
    setPreference("UpdateServer", real.hostAndPort());
    // Any program the session tried to start would be recorded here; the end of the test expects
    // none.
    Platform::RecordingProcessRunner runner;
    Platform::setProcessRunner(&runner);
    auto session = makeSession();
    runCheck(*session, &listener);
    EXPECT_EQ(1, listener.available.load());
    EXPECT_EQ(CObrevoSession::kBusy, session->state());
    EXPECT_EQ("127.0.0.1:" + std::to_string(server.port()) + "/dl/Vorlane 1.0.6.deb", session->updateUrl());
    EXPECT_EQ("page", session->productPage());
    EXPECT_EQ("<none>", preference("LastUpdateCheck")) << "a check alone never writes it";

    // Neither a refusal given with the listener nor an acceptance given without one ends the
    // offer: the state stays kBusy.
    session->setDownloadConfirmation(false, &listener);
    session->setDownloadConfirmation(true, nullptr);
    EXPECT_EQ(CObrevoSession::kBusy, session->state());
    session->setDownloadConfirmation(true, &listener);
    // The session is done as soon as the download is accepted; the download itself continues and
    // reports through the listener.
    EXPECT_TRUE(session->autoUpdateDone());
    ASSERT_TRUE(eventually([&] { return listener.finished.load() + listener.failed.load() > 0; }));
    EXPECT_EQ(1, listener.finished.load());
    EXPECT_EQ(0, listener.failed.load());
    EXPECT_GT(listener.progress.load(), 0);
    EXPECT_EQ(downloads + "/Vorlane 1.0.6.deb", session->downloadedFile());
    EXPECT_EQ(installer, TestSupport::readFile(downloads + "/Vorlane 1.0.6.deb"));
    // LastUpdateCheck is written only once the download has succeeded; it must be within 60 s of
    // now.
    const long long written = std::atoll(preference("LastUpdateCheck").c_str());
    EXPECT_NEAR(static_cast<double>(std::time(nullptr)), static_cast<double>(written), 60.0);
    ASSERT_EQ(1u, server.requests().size());
    // In the download request line the space in the file name is sent as %20.
    EXPECT_EQ(0u, server.requests()[0].find("GET /dl/Vorlane%201.0.6.deb HTTP/1.1\r\n"));
    // Done for good: no second check.
    session->autoUpdateResetState();
    EXPECT_EQ(1u, real.requests().size());
    // Nothing was started or opened: the installer only lies in the folder.
    Platform::setProcessRunner(nullptr);
    EXPECT_TRUE(runner.calls().empty());
    struct stat st;
    ASSERT_EQ(0, ::stat(session->downloadedFile().c_str(), &st));
    // 0111 masks the execute bits for user, group and others; none may be set on the saved
    // installer.
    EXPECT_EQ(0, st.st_mode & 0111);
}

TEST_F(SessionTest, HostileNameFallsBackInsideTheDownloadFolder)
{
    // The files server serves "payload" for anything that is not a check request.
    LoopbackServer files(updateServer("", "payload"));
    RecordingListener listener;
    // The URL's last segment is "..", which cannot be a file name, so the session saves under
    // kFallbackDownloadName. The listing shows nothing else was created in the folder.
    auto session = acceptOffer("127.0.0.1:" + std::to_string(files.port()) + "/x/..", listener);
    ASSERT_TRUE(eventually([&] { return listener.finished.load() > 0; }));
    EXPECT_EQ(downloads + "/" + Obrevo::kFallbackDownloadName, session->downloadedFile());
    EXPECT_EQ(std::vector<std::string>{Obrevo::kFallbackDownloadName}, TestSupport::listNames(downloads));
}

TEST_F(SessionTest, FailedDownloadIsReportedAsFailed)
{
    LoopbackServer files([](LoopbackServer::Connection& c, const std::string&) {
        // Announces 5000 bytes but sends only the 9 bytes of "only this", so the download cannot
        // complete.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nonly this");
    });
    RecordingListener listener;
    auto session = acceptOffer("127.0.0.1:" + std::to_string(files.port()) + "/i.deb", listener);
    ASSERT_TRUE(eventually([&] { return listener.failed.load() > 0; }));
    EXPECT_EQ(0, listener.finished.load());
    // The failed download leaves no partial file and writes no check time.
    EXPECT_TRUE(TestSupport::listNames(downloads).empty());
    EXPECT_EQ("<none>", preference("LastUpdateCheck"));
}

TEST_F(SessionTest, NoUpdateEndsCheckingWithoutWritingTheTime)
{
    const struct {
        const char* name;
        // Three ways a check ends without an offer: UPDATE=0, a 500 status even with a
        // valid-looking body, and an empty body.
        std::string wire;
    } rows[] = {
        {"no update", LoopbackServer::reply(200, "UPDATE=0\nPRODUCT_PAGE=p\n")},
        {"status", LoopbackServer::reply(500, "UPDATE=1\nURL=h/x\n")},
        {"empty", LoopbackServer::reply(200, "")},
    };
    for (const auto& row : rows) {
        // Each row gets its own server, so its request count starts at zero.
        LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) { c.send(row.wire); });
        setPreference("UpdateServer", server.hostAndPort());
        auto session = makeSession();
        RecordingListener listener;
        runCheck(*session, &listener);
        EXPECT_TRUE(session->autoUpdateDone()) << row.name;
        EXPECT_EQ(0, listener.available.load()) << row.name;
        ticks.addTicks(61); // just over the one-second start delay
        session->autoUpdateResetState(); // a window built later does not re-arm a finished session
        session->handleAutoUpdate(&listener);
        // Still one request: the finished session did not check again after the reset and the
        // later poll.
        EXPECT_EQ(1u, server.requests().size()) << row.name;
        EXPECT_EQ("<none>", preference("LastUpdateCheck")) << row.name;
    }
}

TEST_F(SessionTest, UnansweredOfferIsCheckedAgainAtTheNextWindow)
{
    LoopbackServer server(updateServer("UPDATE=1\nURL=h/i.deb\n", ""));
    setPreference("UpdateServer", server.hostAndPort());
    auto session = makeSession();
    RecordingListener listener;
    runCheck(*session, &listener);
    EXPECT_EQ(1, listener.available.load());
    // An offer that was shown but never answered makes the reset return the session to kPending,
    // unlike a finished session.
    session->autoUpdateResetState();
    EXPECT_EQ(CObrevoSession::kPending, session->state());
    // The ticks are not advanced here, yet these two calls start a second check.
    session->handleAutoUpdate(&listener);
    session->handleAutoUpdate(&listener);
    ASSERT_TRUE(eventually([&] { return session->state() != CObrevoSession::kBusy; }));
    session->handleAutoUpdate(&listener);
    EXPECT_EQ(2, listener.available.load());
    EXPECT_EQ(2u, server.requests().size());
}

TEST_F(SessionTest, OneCheckingSessionPerProcess)
{
    LoopbackServer server(updateServer("UPDATE=0\n", ""));
    setPreference("UpdateServer", server.hostAndPort());
    auto first = makeSession();
    auto second = makeSession();
    RecordingListener listener;
    runCheck(*first, &listener);
    EXPECT_TRUE(first->autoUpdateDone());
    // Even past the delay, the second session cannot take the claim while the first one exists.
    start(*second, &listener);
    second->handleAutoUpdate(&listener);
    EXPECT_EQ(CObrevoSession::kPending, second->state()) << "the claim stays with the first session";
    first.reset();
    second.reset();
    // -1 means no session holds the claim once both are gone.
    EXPECT_EQ(-1, Obrevo::update_handling_session.load());
    EXPECT_EQ(1u, server.requests().size());

    // A session built after all others are gone can claim and check again, which gives the second
    // request.
    auto third = makeSession();
    runCheck(*third, &listener);
    EXPECT_EQ(2u, server.requests().size());
}

// Removing one instance while others live never frees a session number for reuse: a session built after the
// removal cannot pass as the one that holds the check.
TEST_F(SessionTest, TheClaimHoldsAcrossTheRemovalOfAnotherSession)
{
    LoopbackServer server(updateServer("UPDATE=1\nURL=h/i.deb\n", ""));
    setPreference("UpdateServer", server.hostAndPort());
    RecordingListener listener;
    auto first = makeSession();
    auto second = makeSession();
    // The second session, not the first, takes the claim. The first is then removed, so a reused
    // number could let `third` match update_handling_session.
    runCheck(*second, &listener);
    EXPECT_EQ(1, listener.available.load());
    first.reset();
    auto third = makeSession();
    EXPECT_NE(second->sessionNumber(), third->sessionNumber());
    start(*third, &listener);
    third->handleAutoUpdate(&listener);
    third->handleAutoUpdate(&listener);
    EXPECT_EQ(CObrevoSession::kPending, third->state());
    EXPECT_EQ(1, listener.available.load()) << "one offer per process";
    EXPECT_EQ(1u, server.requests().size());
}

// Hosts may build and remove instances on several threads at once: the counts stay exact (no race on them),
// and while the first session lives no other one checks.
TEST_F(SessionTest, SessionsBuiltAndRemovedOnSeveralThreads)
{
    LoopbackServer server(updateServer("UPDATE=0\n", ""));
    setPreference("UpdateServer", server.hostAndPort());
    auto owner = makeSession();
    runCheck(*owner, nullptr);
    ASSERT_TRUE(owner->autoUpdateDone());
    std::vector<std::thread> hosts;
    // Four threads build and remove 25 sessions each. Between its first and third poll, each
    // session sees at least 62 ticks added by its own thread, more than the 60-tick delay. The
    // sessions therefore reach the point where they would check, yet must stay kPending while
    // `owner` holds the claim.
    for (int t = 0; t < 4; ++t) {
        hosts.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                auto session = makeSession();
                for (int step = 0; step < 3; ++step) {
                    session->handleAutoUpdate(nullptr);
                    ticks.addTicks(31);
                }
                EXPECT_EQ(CObrevoSession::kPending, session->state());
            }
        });
    }
    for (std::thread& host : hosts)
        host.join();
    // The counter tracks live sessions: only `owner` remains after the threads join, and 0 after
    // it is removed.
    EXPECT_EQ(1, Obrevo::_gObrevoSessionCounter.load());
    EXPECT_EQ(owner->sessionNumber(), Obrevo::update_handling_session.load());
    owner.reset();
    EXPECT_EQ(0, Obrevo::_gObrevoSessionCounter.load());
    EXPECT_EQ(-1, Obrevo::update_handling_session.load());
    EXPECT_EQ(1u, server.requests().size());
}

// The question names the folder the installer would go to: the home folder when there is no download folder.
TEST_F(SessionTest, MessageBoxFormOfTheOffer)
{
    LoopbackServer server(updateServer("UPDATE=1\nURL=h/i.deb\n", ""));
    setPreference("UpdateServer", server.hostAndPort());
    for (const bool downloadFolder : {true, false}) {
        // The second round removes both the variable and the folder, so the question must name the
        // home folder.
        if (!downloadFolder) {
            ::unsetenv("XDG_DOWNLOAD_DIR");
            ::rmdir(downloads.c_str());
        }
        // A time of 0 lies far more than a day in the past, so the check is due again in each
        // round.
        setPreference("LastUpdateCheck", "0"); // due
        Platform::QueuedAlertPresenter alerts;
        alerts.pushAnswer("Cancel");
        Platform::setAlertPresenter(&alerts);
        auto session = makeSession();
        // Passing false makes the listener report that it is not the handler type. The session
        // then asks through the queued alert presenter, which answers "Cancel", and
        // setUpdateAvailable is never called.
        RecordingListener listener(false);
        runCheck(*session, &listener);
        Platform::setAlertPresenter(nullptr);
        ASSERT_EQ(1u, alerts.shown().size());
        EXPECT_EQ("Update Available", alerts.shown()[0].title);
        EXPECT_EQ(std::string("A update for QUENTA Vorlane is available, should it be downloaded to your ") +
                      (downloadFolder ? "Downloads folder?" : "home folder?"),
                  alerts.shown()[0].text);
        EXPECT_TRUE(session->autoUpdateDone());
        EXPECT_EQ(0, listener.available.load());
        EXPECT_NE("0", preference("LastUpdateCheck")) << "declining writes the time";
    }
}

TEST_F(SessionTest, DestroyingCancelsAStalledCheck)
{
    std::atomic<bool> asked{false};
    // The server records that the request arrived, then keeps the connection open without
    // replying.
    LoopbackServer server([&](LoopbackServer::Connection& c, const std::string&) {
        asked = true;
        c.stall();
    });
    setPreference("UpdateServer", server.hostAndPort());
    auto session = makeSession();
    start(*session, nullptr);
    // This call starts the check; the test then waits until the server has the request, so the
    // check is blocked on the reply.
    session->handleAutoUpdate(nullptr);
    ASSERT_TRUE(eventually([&] { return asked.load(); }));
    // Joins the check thread without waiting for the server, long before the check's own limit would end it.
    TestSupport::Background removal([&] { session.reset(); });
    EXPECT_TRUE(removal.endsWithin(std::chrono::seconds(2)));
}

// A name server that never answers: removing the plug-in while the check or the installer's download waits
// for the lookup returns at once, and leaves the lookup blocked.
TEST_F(SessionTest, DestroyingReturnsWhileTheLookupIsBlocked)
{
    // Both rounds block the first lookup: in the first it is the check's server name, in the
    // second the installer's host.
    for (const bool download : {false, true}) {
        TestSupport::BlockingResolver resolver;
        RecordingListener listener;
        std::unique_ptr<CObrevoSession> session;
        if (download) {
            session = acceptOffer("files.example/i.deb", listener); // the check itself goes to a literal address
        } else {
            setPreference("UpdateServer", "updates.example:8080");
            session = makeSession();
            start(*session, &listener);
            session->handleAutoUpdate(&listener);
        }
        ASSERT_TRUE(eventually([&] { return resolver.started() == 1; })) << download;
        EXPECT_EQ(download ? "files.example" : "updates.example", resolver.hosts()[0]);
        // The resolver is released only by the Background's second function. released() being
        // false after the removal ends shows the removal did not wait for the lookup.
        TestSupport::Background removal([&] { session.reset(); }, [&] { resolver.release(); });
        EXPECT_TRUE(removal.endsWithin(std::chrono::seconds(2))) << download;
        EXPECT_FALSE(resolver.released()) << download;
    }
}

// The session goes on one thread while the lookup answers on another: neither waits for the other, and
// nothing of the session is touched once it has gone.
TEST_F(SessionTest, DestroyedWhileTheLookupAnswersOnAnotherThread)
{
    LoopbackServer server(updateServer("UPDATE=0\n", ""));
    setPreference("UpdateServer", "updates.example:" + std::to_string(server.port()));
    // Twenty rounds vary the order in which the answer and the destruction meet.
    for (int round = 0; round < 20; ++round) {
        TestSupport::BlockingResolver resolver;
        auto session = makeSession();
        start(*session, nullptr);
        session->handleAutoUpdate(nullptr);
        ASSERT_TRUE(eventually([&] { return resolver.started() == 1; })) << round;
        // The answer is given on its own thread while the session is removed on the Background
        // thread, so the two race.
        std::thread answer([&] { resolver.release("127.0.0.1"); });
        TestSupport::Background removal([&] { session.reset(); });
        EXPECT_TRUE(removal.endsWithin(std::chrono::seconds(2))) << round;
        answer.join();
    }
}

TEST_F(SessionTest, DestroyingCancelsARunningDownload)
{
    std::atomic<bool> sending{false};
    LoopbackServer files([&](LoopbackServer::Connection& c, const std::string&) {
        // Announces 1,000,000 bytes, sends 5000, then stalls, so the download is running but can
        // never finish.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(5000, 'a'));
        sending = true;
        c.stall();
    });
    auto listener = std::make_unique<RecordingListener>();
    auto session = acceptOffer("127.0.0.1:" + std::to_string(files.port()) + "/big.deb", *listener);
    ASSERT_TRUE(eventually([&] { return sending.load() && listener->progress.load() > 0; }));
    // The window closes first, then the plug-in goes away mid-download.
    session->onGUIClosed();
    // The listener is freed before the session while the download is still running.
    listener.reset();
    session.reset();
    // Removing the session mid-download leaves no partial file and writes no check time.
    EXPECT_TRUE(TestSupport::listNames(downloads).empty());
    EXPECT_EQ("<none>", preference("LastUpdateCheck"));
}

} // namespace
