// Closing the window while the installer downloads: the notifier and its views go at once, the download
// keeps reporting to nobody, and destroying the session then cancels it and joins its threads.
#include "SDKs/CORE/CRegistryHandler.h"
#include "SDKs/obrevo/CObrevoSession.h"
#include "SDKs/obrevo/CProgressMeter.h"
#include "SDKs/obrevo/CUpdateInfoIcon.h"
#include "SDKs/obrevo/CUpdateNotification.h"
#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CFrame.h"
#include "tests/core/TempHome.h"
#include "tests/obrevo/LoopbackServer.h"
#include "tests/obrevo/ObrevoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using Ambri::CPoint;
using Ambri::CRect;
using TestSupport::LoopbackServer;

TEST(NotifierClose, WindowClosedDuringDownloadThenSessionDestroyed)
{
    TestSupport::TempHome home;
    TestSupport::FakeTicks ticks;
    std::atomic<int> pieces{0};
    LoopbackServer files([&](LoopbackServer::Connection& c, const std::string&) {
        // A body that trickles in until the client goes away.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        for (int i = 0; i < 20000 && !c.closedByPeer(); ++i) {
            c.send(std::string(512, 'x'));
            ++pieces;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    LoopbackServer checks([&](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "UPDATE=1\nURL=127.0.0.1:" + std::to_string(files.port()) + "/big.deb\n"));
    });
    Core::CRegistryHandler("ORLIMAX", "QUENTA Vorlane").setString("UpdateServer", checks.hostAndPort().c_str());

    auto session = std::make_unique<Obrevo::CObrevoSession>(Obrevo::CObrevoSession::kModeDownload);
    session->initialize("QUENTA Vorlane", "VORLANE", 0x10005);
    auto* frame = new Ambri::CFrame(CRect(0, 0, 700, 500), nullptr, nullptr);
    auto* notifier = Obrevo::CUpdateNotification::createUpdateHandler(frame, CPoint(2, 2), session.get());
    ASSERT_TRUE(TestSupport::eventually([&] { return notifier->getBadge()->getVisibleFlag(); }, [&] {
        ticks.addTicks(1);
        notifier->onTimer(15);
    }));
    auto* platform = dynamic_cast<Ambri::CFrameHeadless*>(frame->getOSFrame());
    platform->deliverMouseDown(CPoint(50, 20), Ambri::kButtonLeft);
    platform->deliverMouseDown(CPoint(250, 315), Ambri::kButtonLeft);
    ASSERT_TRUE(TestSupport::eventually([&] { return notifier->getProgressMeter()->getTargetProgress() > 0; },
                          [&] { notifier->onTimer(15); }));

    frame->removeAll(true);
    frame->forget();
    // Reports keep coming while the body trickles in; none may reach the destroyed views.
    const int seen = pieces.load();
    ASSERT_TRUE(TestSupport::eventually([&] { return pieces.load() > seen + 20; }));
    session.reset();
    EXPECT_TRUE(TestSupport::listNames(home.root() + "/Downloads").empty());
}

} // namespace
