// The notifier views on the headless frame. ORL_UPDATE_GOLDEN=1 rewrites the reference images (review them
// by eye before committing).
#include "PngFiles.h"
#include "SDKs/CORE/CRegistryHandler.h"
#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/obrevo/CObrevoSession.h"
#include "SDKs/obrevo/CProgressMeter.h"
#include "SDKs/obrevo/CUpdateInfoIcon.h"
#include "SDKs/obrevo/CUpdateMessageBox.h"
#include "SDKs/obrevo/CUpdateNotification.h"
#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CFrame.h"
#include "platform/process/ProcessRunner.h"
#include "tests/core/TempHome.h"
#include "tests/obrevo/LoopbackServer.h"
#include "tests/obrevo/ObrevoTestSupport.h"
#include "tests/support/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Obrevo;
using Ambri::CPoint;
using Ambri::CRect;
using TestSupport::LoopbackServer;

// Each test gets a temporary home that already holds a Downloads folder, a fake tick clock, a
// recording process runner, and a fresh 700×500 frame. openWindow attaches the notifier to
// whichever frame is current. closeWindow leaves frame null, so a test that opens a second window
// must create the new frame itself first.
class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts name the Downloads folder only where there is one.
        Core::File::mkDirRecursive((home.root() + "/Downloads").c_str());
        // Installed before any session exists, so process launches reach this runner and a test
        // can read them from runner.calls(); TearDown clears it again.
        Platform::setProcessRunner(&runner);
        frame = new Ambri::CFrame(CRect(0, 0, 700, 500), nullptr, nullptr);
        // A fixed backdrop colour keeps the presented pictures comparable for the golden images
        // and the pixel thresholds below.
        frame->setBackgroundColor(Ambri::MakeCColor(30, 40, 60, 255));
    }
    void TearDown() override
    {
        // The window goes first: its views were handed session.get() as a raw pointer, so they
        // must be gone before session.reset() destroys the session.
        closeWindow();
        session.reset();
        Platform::setProcessRunner(nullptr);
    }
    // The session is built only when none exists, so a later openWindow on a new frame reuses it
    // and ignores mode. That reuse is what lets a second window see an offer left unanswered by
    // the first.
    void openWindow(int mode = CObrevoSession::kModeDownload)
    {
        if (!session) {
            session = std::make_unique<CObrevoSession>(mode);
            session->initialize("QUENTA Vorlane", "VORLANE", 0x10005);
        }
        notifier = CUpdateNotification::createUpdateHandler(frame, CPoint(2, 2), session.get());
        // One idle pass lets the new views run once before the test acts on them.
        frame->idle();
    }
    // Safe to call twice, because frame is checked and nulled; TearDown calls it even after a test
    // has already closed its window. The notifier pointer is dropped because it belonged to the
    // frame just released.
    void closeWindow()
    {
        if (frame) {
            frame->removeAll(true);
            frame->forget();
            frame = nullptr;
        }
        notifier = nullptr;
    }
    // The helpers below use this result without checking it, so they need the frame to run on the
    // headless platform.
    Ambri::CFrameHeadless* headless() const { return dynamic_cast<Ambri::CFrameHeadless*>(frame->getOSFrame()); }
    // Returns whether a view took the key, which ReturnAnswersOKAndEscapeCancel uses to tell a
    // handled key from an ignored one.
    bool press(unsigned char key) { return headless()->deliverKeyDown(Ambri::AmbriKeyCode{0, key, 0}); }
    void click(double x, double y)
    {
        // Coordinates are in frame space: (50, 20) falls in the badge at (2, 2, 102, 42), and
        // (250, 315) in the offer's confirm button at (200.5, 299.5, 300.5, 329.5).
        headless()->deliverMouseDown(CPoint(x, y), Ambri::kButtonLeft);
        headless()->deliverMouseUp(CPoint(x, y), Ambri::kButtonLeft);
    }
    // Lets every animation finish, then renders.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            // Each addMs(200) adds (200·60 + 999) / 1000 = 12 ticks, so the four passes move the
            // clock 48 ticks, or 0.8 s, with an idle and render after each step.
            ticks.addMs(200);
            frame->idle();
        }
    }
    // The last presented picture, for checks of what it shows.
    TestSupport::Picture shown()
    {
        // Before anything has been presented there is no image, so this returns a null pixel
        // pointer with stride 0; callers check bgra before reading. The stride is width × 4
        // because each pixel takes four bytes (BGRX).
        const Platform::PresentedImage* image = headless()->presentSink().last();
        return {image ? image->bgrx.data() : nullptr, image ? int(image->width * 4) : 0};
    }
    // The middle-left of a button, inside its rim.
    const uint8_t* buttonFill(const CRect& button)
    {
        // For the confirm button, x = int(200.5) + 6 = 206 and y = int((299.5 + 329.5) / 2) = 314.
        return shown().at(int(button.left) + 6, int((button.top + button.bottom) / 2));
    }
    void expectGolden(const char* name)
    {
        const Platform::PresentedImage* image = headless()->presentSink().last();
        ASSERT_NE(nullptr, image);
        const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/obrevo/golden/" + name + ".png";
        const TestPng::GoldenResult result = TestPng::matchGolden(path, image->bgrx.data(), image->width,
                                                                  image->height, static_cast<int>(image->width * 4));
        // A rewrite skips the test instead of passing it, so a freshly written reference is never
        // counted as a match.
        if (result.rewritten)
            GTEST_SKIP() << "rewrote " << path;
        EXPECT_EQ("", result.failure);
    }

    TestSupport::TempHome home;
    TestSupport::FakeTicks ticks;
    // Stays installed globally until TearDown unsets it, so it has to live as long as the session
    // and the frame.
    Platform::RecordingProcessRunner runner;
    Ambri::CFrame* frame = nullptr;
    std::unique_ptr<CObrevoSession> session;
    // Points at a view inside frame; the fixture does not own it, and it is cleared whenever the
    // frame goes.
    CUpdateNotification* notifier = nullptr;
};

TEST_F(NotifierTest, BuildsFourHiddenViewsAfterTheWindowsOwn)
{
    auto* own = new Ambri::CView(CRect(0, 0, 10, 10));
    frame->addView(own);
    // The timer count is sampled before the notifier exists, so the check can see exactly one
    // timer added by opening the window and that same timer removed by closing it.
    const long timers = Ambri::getTimerItemCount();
    openWindow();
    // The views are appended in this order after any view the window already has: notifier, badge,
    // dialog, meter.
    ASSERT_EQ(5, frame->getNbViews());
    EXPECT_EQ(own, frame->getView(0));
    EXPECT_EQ(notifier, frame->getView(1));
    EXPECT_EQ(notifier->getBadge(), frame->getView(2));
    EXPECT_EQ(notifier->getDialog(), frame->getView(3));
    EXPECT_EQ(notifier->getProgressMeter(), frame->getView(4));
    EXPECT_EQ(timers + 1, Ambri::getTimerItemCount());

    // The notifier's own rectangle lies entirely outside the 700×500 frame; only the badge, dialog
    // and meter are placed on it.
    EXPECT_EQ(CRect(-100, -100, -10, -10), notifier->getViewSize());
    EXPECT_EQ(CRect(2, 2, 102, 42), notifier->getBadge()->getViewSize());
    EXPECT_EQ(CRect(0, 0, 700, 500), notifier->getDialog()->getViewSize());
    // The box is 499×199 and centred: (700 − 499) / 2 = 100.5 and (500 − 199) / 2 = 150.5.
    EXPECT_EQ(CRect(100.5, 150.5, 599.5, 349.5), notifier->getDialog()->getBoxRect());
    // Every button is 100×30, with its top 50 above the box bottom (349.5 − 50 = 299.5). Confirm
    // starts 100 in from the box's left edge, Cancel ends 100 in from its right edge, and OK is
    // centred on x = 350.
    EXPECT_EQ(CRect(200.5, 299.5, 300.5, 329.5), notifier->getDialog()->getConfirmButton());
    EXPECT_EQ(CRect(300, 299.5, 400, 329.5), notifier->getDialog()->getOkButton());
    EXPECT_EQ(CRect(399.5, 299.5, 499.5, 329.5), notifier->getDialog()->getCancelButton());
    EXPECT_EQ(CRect(580, 450, 700, 500), notifier->getProgressMeter()->getViewSize());
    // Starts at 1 to skip the test's own view; all four notifier views begin hidden.
    for (long i = 1; i < 5; ++i)
        EXPECT_FALSE(frame->getView(i)->getVisibleFlag()) << i;
    EXPECT_TRUE(notifier->isTypeOf("CUpdateNotification"));
    EXPECT_TRUE(notifier->isTypeOf("CView"));
    EXPECT_TRUE(notifier->isObrevoHandlerType());
    EXPECT_EQ(nullptr, notifier->getSystemWindow());

    closeWindow();
    EXPECT_EQ(timers, Ambri::getTimerItemCount());
}

TEST_F(NotifierTest, OfferDeclinedAndShownAgain)
{
    openWindow();
    notifier->setUpdateAvailable();
    EXPECT_TRUE(notifier->getBadge()->getVisibleFlag());
    click(50, 20); // the badge
    EXPECT_FALSE(notifier->getBadge()->getVisibleFlag());
    ASSERT_TRUE(notifier->getDialog()->getVisibleFlag());
    EXPECT_EQ(CUpdateMessageBox::kPageOffer, notifier->getDialog()->getPage());
    // Outside the box: only the overlay flashes; nothing behind the dialog is reached.
    click(50, 20);
    EXPECT_TRUE(notifier->getDialog()->getVisibleFlag());
    EXPECT_FALSE(notifier->getBadge()->getVisibleFlag());
    // 450 lies inside the Cancel button's 399.5–499.5 span.
    click(450, 315); // "Cancel"
    EXPECT_FALSE(notifier->getDialog()->getVisibleFlag());
    EXPECT_TRUE(notifier->getBadge()->getVisibleFlag());
    EXPECT_FALSE(notifier->getProgressMeter()->getVisibleFlag());
    EXPECT_EQ(CObrevoSession::kPending, session->state()) << "declining changes nothing in the session";
}

TEST_F(NotifierTest, ConfirmedDownloadThatFailsShowsTheFailurePage)
{
    openWindow();
    notifier->setUpdateAvailable();
    click(50, 20);
    click(250, 315); // "OK": the session has no installer address, so the download fails at once
    EXPECT_FALSE(notifier->getDialog()->getVisibleFlag());
    EXPECT_TRUE(notifier->getProgressMeter()->getVisibleFlag());
    // Confirming marks the automatic update as done even though this download fails.
    EXPECT_TRUE(session->autoUpdateDone());
    // The failure page appears only through the notifier's timer, so the timer is driven until the
    // dialog shows again.
    ASSERT_TRUE(TestSupport::eventually([&] { return notifier->getDialog()->getVisibleFlag(); },
                                        [&] { notifier->onTimer(15); }));
    EXPECT_EQ(CUpdateMessageBox::kPageFailed, notifier->getDialog()->getPage());
    EXPECT_FALSE(notifier->getProgressMeter()->getVisibleFlag());
    // The result pages have a single button, OK, spanning 300–400; the offer's Confirm and Cancel
    // positions are not used here.
    click(350, 315); // "OK"
    EXPECT_FALSE(notifier->getDialog()->getVisibleFlag());
}

// Return (or Enter) answers OK and Escape Cancel, as in the alerts; a page with only OK takes either. A
// hidden dialog takes no key.
TEST_F(NotifierTest, ReturnAnswersOKAndEscapeCancel)
{
    enum Outcome { kConfirmed, kDeclined, kClosed };
    const struct {
        const char* what;
        int page;
        unsigned char key;
        Outcome outcome;
    } rows[] = {
        {"Return on the offer", CUpdateMessageBox::kPageOffer, Ambri::kVKeyReturn, kConfirmed},
        {"Enter on the offer", CUpdateMessageBox::kPageOffer, Ambri::kVKeyEnter, kConfirmed},
        {"Escape on the offer", CUpdateMessageBox::kPageOffer, Ambri::kVKeyEscape, kDeclined},
        {"Return when finished", CUpdateMessageBox::kPageFinished, Ambri::kVKeyReturn, kClosed},
        {"Escape when failed", CUpdateMessageBox::kPageFailed, Ambri::kVKeyEscape, kClosed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from a new session and frame, so a confirmed row's autoUpdateDone
        // cannot carry over into the rows after it.
        closeWindow();
        session.reset();
        frame = new Ambri::CFrame(CRect(0, 0, 700, 500), nullptr, nullptr);
        openWindow();
        EXPECT_FALSE(press(row.key)) << "hidden, the dialog takes no key";
        EXPECT_FALSE(notifier->getDialog()->getVisibleFlag());
        if (row.page == CUpdateMessageBox::kPageOffer) {
            notifier->setUpdateAvailable();
            click(50, 20);
        } else {
            // The finished and failed pages are shown directly, with no download behind them.
            notifier->showPage(row.page);
        }
        ASSERT_TRUE(notifier->getDialog()->getVisibleFlag());
        EXPECT_FALSE(press(Ambri::kVKeySpace)) << "other keys are left alone";
        EXPECT_TRUE(notifier->getDialog()->getVisibleFlag());

        EXPECT_TRUE(press(row.key));
        EXPECT_FALSE(notifier->getDialog()->getVisibleFlag());
        // A confirmed offer shows the meter, a declined one brings the badge back, and a closed
        // result page leaves neither visible.
        EXPECT_EQ(row.outcome == kConfirmed, notifier->getProgressMeter()->getVisibleFlag());
        EXPECT_EQ(row.outcome == kDeclined, notifier->getBadge()->getVisibleFlag());
        EXPECT_EQ(row.outcome == kConfirmed, session->autoUpdateDone()) << "only OK on the offer downloads";
    }
}

// The offer names the folder the installer would go to, and the finished page the one it went to: the home
// folder when there was no download folder, even if one has appeared since.
TEST_F(NotifierTest, PagesNameTheFolderOfTheInstaller)
{
    openWindow();
    notifier->setUpdateAvailable();
    click(50, 20);
    EXPECT_EQ("Do you want to download the installer file to your Downloads folder?",
              notifier->getDialog()->getMessage());
    notifier->showPage(CUpdateMessageBox::kPageFinished);
    EXPECT_EQ("Close your host-DAW and run the\ninstaller file that is located in your Downloads folder",
              notifier->getDialog()->getMessage());
    closeWindow();
    session.reset();

    // Removes the Downloads folder that SetUp created; rmdir succeeds only while the folder is
    // still empty.
    ASSERT_EQ(0, ::rmdir((home.root() + "/Downloads").c_str()));
    LoopbackServer files([](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "installer"));
    });
    LoopbackServer checks([&](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "UPDATE=1\nURL=127.0.0.1:" + std::to_string(files.port()) + "/dl/i.deb\n"));
    });
    // Points the session's update check at the loopback server, which names the file server's port
    // in its URL line.
    Core::CRegistryHandler("ORLIMAX", "QUENTA Vorlane").setString("UpdateServer", checks.hostAndPort().c_str());
    frame = new Ambri::CFrame(CRect(0, 0, 700, 500), nullptr, nullptr);
    openWindow();
    ASSERT_TRUE(TestSupport::eventually([&] { return notifier->getBadge()->getVisibleFlag(); }, [&] {
        // addMs(15) adds (900 + 999) / 1000 = 1 tick per step, so the update check advances
        // through the real timer tick.
        ticks.addMs(15);
        Ambri::runTimerTick();
    }));
    click(50, 20);
    EXPECT_EQ("Do you want to download the installer file to your home folder?", notifier->getDialog()->getMessage());
    click(250, 315); // "OK"
    ASSERT_TRUE(TestSupport::eventually([&] { return TestSupport::exists(home.root() + "/i.deb"); }));
    // Recreated only after the installer has arrived, so the finished page must still name the
    // folder the file actually went to.
    Core::File::mkDirRecursive((home.root() + "/Downloads").c_str());
    ASSERT_TRUE(TestSupport::eventually([&] { return notifier->getDialog()->getVisibleFlag(); },
                                        [&] { notifier->onTimer(15); }));
    ASSERT_EQ(CUpdateMessageBox::kPageFinished, notifier->getDialog()->getPage());
    EXPECT_EQ("Close your host-DAW and run the\ninstaller file that is located in your home folder",
              notifier->getDialog()->getMessage());
    // The recorded path confirms that the file went into the home folder itself.
    EXPECT_EQ(home.root() + "/i.deb", session->downloadedFile());
}

TEST_F(NotifierTest, CheckThroughTheTimerAndOpenThePageInModeTwo)
{
    LoopbackServer server([](LoopbackServer::Connection& c, const std::string&) {
        c.send(LoopbackServer::reply(200, "UPDATE=1\nURL=http://h.example/update page\n"));
    });
    Core::CRegistryHandler("ORLIMAX", "QUENTA Vorlane").setString("UpdateServer", server.hostAndPort().c_str());
    // In this mode, confirming opens a page instead of downloading, which is why no meter appears
    // afterwards.
    openWindow(CObrevoSession::kModeOpenPage);
    ASSERT_TRUE(TestSupport::eventually([&] { return notifier->getBadge()->getVisibleFlag(); }, [&] {
        ticks.addMs(15);
        Ambri::runTimerTick();
    }));
    click(50, 20);
    click(250, 315);
    EXPECT_FALSE(notifier->getDialog()->getVisibleFlag());
    EXPECT_FALSE(notifier->getProgressMeter()->getVisibleFlag());
    // The address has a blank, so the opener refuses it; a clean one is handed on with its scheme.
    EXPECT_TRUE(runner.calls().empty());
    closeWindow();

    frame = new Ambri::CFrame(CRect(0, 0, 700, 500), nullptr, nullptr);
    openWindow(); // the next window re-arms the unanswered offer
    // Because no one answered the offer, the session stays pending and the new window offers it
    // again.
    EXPECT_EQ(CObrevoSession::kPending, session->state());
}

TEST_F(NotifierTest, ProgressEasesTowardsTheReportedValue)
{
    openWindow();
    Ambri::CFrameHeadless* view = headless();
    notifier->getProgressMeter()->setVisible(true);
    // Progress is reported from a thread of its own, the way a download would report it. It
    // becomes the meter's target only at the next onTimer.
    std::thread download([this] { notifier->setDownloadProgress(0.5f); });
    download.join();
    notifier->onTimer(15);
    EXPECT_FLOAT_EQ(0.5f, notifier->getProgressMeter()->getTargetProgress());
    frame->idle();
    // The expected values fit a step of a tenth of the remaining gap on each idle: 0 + 0.1·0.5 =
    // 0.05, then 0.05 + 0.1·0.45 = 0.095.
    EXPECT_NEAR(0.05, notifier->getProgressMeter()->getDisplayedProgress(), 1e-6);
    frame->idle();
    EXPECT_NEAR(0.095, notifier->getProgressMeter()->getDisplayedProgress(), 1e-6);
    for (int i = 0; i < 90; ++i)
        frame->idle();
    // After 92 idles the gap is 0.5·0.9^92, about 3e-5, which is within the 1e-4 tolerance.
    EXPECT_NEAR(0.5, notifier->getProgressMeter()->getDisplayedProgress(), 1e-4);
    ASSERT_NE(nullptr, view->presentSink().last());
}

TEST_F(NotifierTest, GoldenOfferWithOKHovered)
{
    openWindow();
    notifier->setUpdateAvailable();
    click(50, 20);
    // The pointer rests on the Confirm button so that it is drawn lit.
    headless()->deliverMouseMoved(CPoint(250, 315), 0);
    settle();
    expectGolden("update_offer");
    // Two buttons: OK green and lit under the pointer, Cancel red and plain (BGRX).
    ASSERT_NE(nullptr, shown().bgra);
    const uint8_t* ok = buttonFill(notifier->getDialog()->getConfirmButton());
    const uint8_t* cancel = buttonFill(notifier->getDialog()->getCancelButton());
    // The pixels are BGRX, so [1] is green and [2] is red.
    EXPECT_GT(ok[1], 70);
    EXPECT_LT(ok[2], 30);
    EXPECT_GT(cancel[2], 30);
    EXPECT_LT(cancel[2], 70);
    EXPECT_LT(cancel[1], 20);
}

TEST_F(NotifierTest, GoldenFinishedAndFailedPages)
{
    openWindow();
    notifier->setDownloadFinished();
    // setDownloadFinished has no visible effect until the timer runs and shows the page.
    notifier->onTimer(15);
    // One button, OK in the middle and not lit: nothing where the offer's two buttons are.
    auto oneButton = [&] {
        // An ASSERT inside a lambda returns only from the lambda, so the golden checks that follow
        // still run.
        ASSERT_NE(nullptr, shown().bgra);
        const uint8_t* ok = buttonFill(notifier->getDialog()->getOkButton());
        EXPECT_GT(ok[1], 30);
        EXPECT_LT(ok[1], 70);
        EXPECT_LT(ok[2], 20);
        // At the offer's Confirm and Cancel positions, every channel must stay below 20, meaning
        // nothing is drawn there.
        for (const CRect& other : {notifier->getDialog()->getConfirmButton(), notifier->getDialog()->getCancelButton()}) {
            const uint8_t* p = buttonFill(other);
            EXPECT_LT(std::max({p[0], p[1], p[2]}), 20);
        }
    };
    settle();
    expectGolden("update_finished");
    oneButton();
    notifier->setDownloadFailed();
    notifier->onTimer(15);
    settle();
    expectGolden("update_failed");
    oneButton();
}

TEST_F(NotifierTest, GoldenBadgeAndMeter)
{
    openWindow();
    notifier->setUpdateAvailable();
    notifier->getProgressMeter()->setVisible(true);
    notifier->setDownloadProgress(0.5f);
    notifier->onTimer(15);
    // The 90 idles let the displayed progress reach the 0.5 target before settle renders the final
    // picture.
    for (int i = 0; i < 90; ++i)
        frame->idle();
    settle();
    expectGolden("update_badge_meter");
    // The badge's red rim, and the meter filled to its middle: lit at a quarter, dark at 85 %.
    const TestSupport::Picture picture = shown();
    ASSERT_NE(nullptr, picture.bgra);
    const CRect badge = notifier->getBadge()->getViewSize();
    // Counts reddish pixels (red above 150, green below 60) inside the 100×40 badge.
    EXPECT_GT(TestSupport::countPixels(picture, int(badge.left), int(badge.top), int(badge.right), int(badge.bottom),
                                       [](const uint8_t* p) { return p[2] > 150 && p[1] < 60; }),
              300);
    const CRect meter = notifier->getProgressMeter()->getViewSize();
    // For the meter at (580, 450, 700, 500): inside = 585, width = 110 and row = 457. That puts
    // the lit sample at x = 612 and the dark sample at x = 585 + 93 = 678.
    const int inside = int(meter.left) + 5, width = int(meter.width()) - 10, row = int(meter.top) + 7;
    const uint8_t* filled = picture.at(inside + width / 4, row);
    const uint8_t* empty = picture.at(inside + width * 85 / 100, row);
    EXPECT_GT(std::min({filled[0], filled[1], filled[2]}), 120);
    EXPECT_LT(std::max({empty[0], empty[1], empty[2]}), 70);
}

} // namespace
