// The editor's keyboard in a host window on the virtual X server, with a stand-in host around it: a click
// gives the editor the keyboard, the keys its views do not use go on to the host, and the keyboard goes back
// only to a window of the host's; the host's answer to the click under a click-to-focus window manager, the
// editor's own menu and question box, and a host window that has gone leave no key lost or misplaced.
#include "X11SmokeFixture.h"

#include "platform/alerts/AlertPresenter.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace X11SmokeTests {
namespace {

// The editor's own pop-up menu and question box grab the keyboard while they are open; they only lend it. After
// each closes, the clicked views still get Up, and no key reaches the host.
TEST_F(X11Smoke, TheEditorKeepsTheKeyboardThroughItsOwnMenuAndQuestion)
{
    const struct {
        bool menu;
        const char* name;
    } rows[] = {{true, "pop-up menu"}, {false, "question box"}};
    editor_.uses = [](const AmbriKeyCode& k) { return k.virt == kVKeyUp; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::StandInHost host(*test_, parent_->id(), TestSupport::StandInHost::Focus::OnChild);
        moveTo(50, 40);
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.serverFocus() == x11_->window(); })) << "the click took no keyboard";
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("opened " + std::to_string(i + 1));
            bool closing = false;
            const TestSupport::Deadline deadline;
            x11_->setModalHook([&] {
                sync();
                const bool open = row.menu ? popupWindow(*test_) != 0 : x11_->openAlert() != nullptr;
                if (open && !closing) {
                    closing = true;
                    key(XKB_KEY_Escape);
                } else if (!closing && deadline.passed()) {
                    closing = true;
                    ADD_FAILURE() << "it never showed";
                    key(XKB_KEY_Escape);
                }
            });
            if (row.menu) {
                EXPECT_FALSE(frame_->popUpMenu(sampleMenu()).chosen());
            } else {
                Platform::Alert alert;
                alert.title = "Keep the changes?";
                alert.buttons = {"Cancel", "Ok"};
                EXPECT_EQ(x11_->runAlert(alert), 0);
            }
            x11_->setModalHook(nullptr);
            log_.clear();
            key(XKB_KEY_Up);
            EXPECT_TRUE(pumpAndRead(host, [&] { return logged("key 0 12 0") || !host.keys.empty(); }));
            EXPECT_TRUE(logged("key 0 12 0")) << "Up did not step the views";
            EXPECT_TRUE(host.keys.empty()) << "a key reached the host";
        }
    }
}

// The host keeps its keyboard focus on a child of its window (or lets it follow the pointer). A click in the
// editor takes the keyboard: the key the views use stays there, and the first one they do not use gives the
// keyboard back and goes to the host, so Space and Ctrl+S reach the host after a click in the editor. While
// a text field is open, keys go to the field.
TEST_F(X11Smoke, KeysTheEditorDoesNotUseGoOnToTheHost)
{
    using Focus = TestSupport::StandInHost::Focus;
    const struct {
        Focus focus;
        const char* name;
    } rows[] = {{Focus::OnChild, "focus on a child of the host's window"},
                {Focus::OnHostWindow, "focus on the host's window, around the editor"},
                {Focus::FollowingPointer, "focus following the pointer"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::StandInHost host(*test_, parent_->id(), row.focus);
        editor_.uses = [](const AmbriKeyCode& k) { return k.virt == kVKeyUp; };
        log_.clear();
        const uint8_t space = test_->keycodeOf(XKB_KEY_space), s = test_->keycodeOf(XKB_KEY_s);
        const uint8_t up = test_->keycodeOf(XKB_KEY_Up);
        auto click = [&] {
            moveTo(50, 40);
            fake(XCB_BUTTON_PRESS, 1);
            fake(XCB_BUTTON_RELEASE, 1);
            ASSERT_TRUE(pumpAndRead(host, [&] { return logged("up 50,40 2"); })) << ::testing::PrintToString(log_);
            log_.clear();
            EXPECT_EQ(host.serverFocus(), x11_->window()) << "the click gave the editor the keyboard";
        };

        click();
        key(XKB_KEY_Up);
        key(XKB_KEY_space);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.releases(space) == 1; })) << ::testing::PrintToString(log_);
        EXPECT_TRUE(logged("key 0 12 0")) << "the views used Up";
        EXPECT_EQ(host.presses(up), 0);
        EXPECT_EQ(host.presses(space), 1);
        EXPECT_EQ(host.serverFocus(), host.focus()) << "the host has the keyboard back";
        // Until the next click the keys are the host's, also those X brings to the editor under the pointer.
        log_.clear();
        key(XKB_KEY_Up);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.releases(up) == 1; })) << ::testing::PrintToString(log_);
        EXPECT_EQ(host.presses(up), 1);
        EXPECT_FALSE(logged("key 0 12 0")) << "Up stepped the views after the keyboard went back";
        key(XKB_KEY_s, XKB_KEY_Control_L);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.releases(s) == 1; }));
        EXPECT_EQ(host.presses(s, XCB_MOD_MASK_CONTROL), 1);

        // Handed on from the editor, Ctrl+S keeps its Control.
        click();
        key(XKB_KEY_s, XKB_KEY_Control_L);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.releases(s) == 2; }));
        EXPECT_EQ(host.presses(s, XCB_MOD_MASK_CONTROL), 2);
        EXPECT_EQ(host.serverFocus(), host.focus());

        // The host takes the keyboard back itself: keys X still brings to the editor are the host's too. Later
        // than the click: a change stamped with the click's own time is the host's answer to it.
        click();
        host.letTimePass();
        xcb_set_input_focus(test_->get(), XCB_INPUT_FOCUS_POINTER_ROOT, host.focus(), XCB_CURRENT_TIME);
        key(XKB_KEY_Up);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.releases(up) == 2; })) << ::testing::PrintToString(log_);
        EXPECT_FALSE(logged("key 0 12 0")) << "Up stepped the views after the host took the keyboard";

        // An open text field takes every key, Space too; nothing goes to the host.
        FieldOwner owner;
        owner.field = frame_->createOSTextEdit(&owner, editor_.green);
        ASSERT_NE(owner.field, nullptr);
        const size_t before = host.keys.size();
        key(XKB_KEY_7);
        key(XKB_KEY_space);
        key(XKB_KEY_Return);
        ASSERT_TRUE(pumpAndRead(host, [&] { return owner.ended; }));
        EXPECT_EQ(owner.text, "7 ");
        sync();
        host.read();
        EXPECT_EQ(host.keys.size(), before) << "no key of the field's reached the host";
    }
}

// A host that hands each key it gets into the editor's window (as an embedding socket does with keys it does
// not bind) gets each key the editor leaves unused once: a key sent to the editor is offered to its views,
// never sent on. A sent Up still reaches views that use it.
TEST_F(X11Smoke, AKeyTheHostHandsOverIsNeverSentOnAgain)
{
    TestSupport::StandInHost host(*test_, parent_->id(), TestSupport::StandInHost::Focus::OnChild);
    host.handKeysTo(x11_->window());
    editor_.uses = [](const AmbriKeyCode&) { return false; };
    // Rounds enough for a key going round between the two to show.
    auto settle = [&] {
        for (int i = 0; i < 30; ++i) {
            sync();
            x11_->pump();
            host.read();
        }
    };
    moveTo(50, 40);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    ASSERT_TRUE(pumpAndRead(host, [&] { return host.serverFocus() == x11_->window(); })) << "the click took no keyboard";

    for (uint32_t keysym : {XKB_KEY_Up, XKB_KEY_Prior, XKB_KEY_F12}) {
        SCOPED_TRACE(keysym);
        const uint8_t code = test_->keycodeOf(keysym);
        editor_.offers = 0;
        key(keysym);
        EXPECT_TRUE(pumpAndRead(host, [&] { return host.releases(code) >= 1; }));
        settle();
        EXPECT_EQ(host.presses(code), 1);
        EXPECT_LE(editor_.offers, 2) << "typed, then handed over once";
    }

    // The host has the keyboard now; the Up it hands over reaches views that use it, and stays there.
    editor_.uses = [](const AmbriKeyCode& k) { return k.virt == kVKeyUp; };
    log_.clear();
    key(XKB_KEY_Up);
    EXPECT_TRUE(pumpAndRead(host, [&] { return logged("key 0 12 0"); })) << ::testing::PrintToString(log_);
    settle();
    EXPECT_EQ(host.presses(test_->keycodeOf(XKB_KEY_Up)), 2) << "the one typed at the host, and no other";
}

// Two editors in one host window: neither takes the other for the host. The focus one held at the click
// belongs to the other editor, so its unused keys, and the keyboard, go to the host's window around them.
TEST_F(X11Smoke, TwoEditorsInOneHostWindowNeverHandKeysToEachOther)
{
    xcb_connection_t* c = test_->get();
    const uint32_t tall = 430;
    xcb_configure_window(c, parent_->id(), XCB_CONFIG_WINDOW_HEIGHT, &tall);
    std::vector<std::string> otherLog;
    TestEditor other;
    other.log = &otherLog;
    ASSERT_TRUE(other.open(reinterpret_cast<void*>(uintptr_t(parent_->id()))));
    auto* b = dynamic_cast<CFrameX11*>(other.getFrame()->getOSFrame());
    ASSERT_NE(b, nullptr);
    const uint32_t below = 220;
    xcb_configure_window(c, b->window(), XCB_CONFIG_WINDOW_Y, &below);
    TestSupport::StandInHost host(*test_, parent_->id(), TestSupport::StandInHost::Focus::OnChild);
    auto turn = [&] {
        TestSupport::syncX({x11_->connection().get(), b->connection().get(), c});
        x11_->pump();
        b->pump();
        host.read();
    };
    auto pumpBoth = [&](const std::function<bool()>& done) {
        return TestSupport::pumpUntil(done, [&] {
            pollfd watch[2] = {{x11_->getFileDescriptor(), POLLIN, 0}, {b->getFileDescriptor(), POLLIN, 0}};
            ::poll(watch, 2, 10);
            turn();
        });
    };
    auto settle = [&] {
        for (int i = 0; i < 30; ++i)
            turn();
    };
    auto fakeBoth = [&](uint8_t type, uint8_t detail, int x = 0, int y = 0) {
        TestSupport::fakeInput(c, {x11_->connection().get(), b->connection().get()}, type, detail, x, y);
    };
    auto click = [&](CFrameX11* frame, int y) {
        fakeBoth(XCB_MOTION_NOTIFY, 0, 40 + 10, 30 + y);
        fakeBoth(XCB_BUTTON_PRESS, 1);
        fakeBoth(XCB_BUTTON_RELEASE, 1);
        EXPECT_TRUE(pumpBoth([&] { return host.serverFocus() == frame->window(); })) << "the click took no keyboard";
    };
    // Each key later than the clicks before it, as a user's is: a focus change stamped with a click's own
    // time may be the host's answer to that click.
    auto press = [&](uint32_t keysym) {
        host.letTimePass();
        fakeBoth(XCB_KEY_PRESS, test_->keycodeOf(keysym));
        fakeBoth(XCB_KEY_RELEASE, test_->keycodeOf(keysym));
    };
    editor_.uses = [](const AmbriKeyCode&) { return false; };
    other.uses = [](const AmbriKeyCode&) { return false; };
    const uint8_t space = test_->keycodeOf(XKB_KEY_space), up = test_->keycodeOf(XKB_KEY_Up);

    click(x11_, 10);
    click(b, 230);
    click(x11_, 10);
    editor_.offers = other.offers = 0;
    press(XKB_KEY_space);
    EXPECT_TRUE(pumpBoth([&] { return host.releases(space) == 1; }));
    settle();
    EXPECT_EQ(host.presses(space), 1);
    EXPECT_LE(editor_.offers, 1);
    EXPECT_LE(other.offers, 1);
    EXPECT_NE(host.serverFocus(), b->window()) << "the keyboard went to the other editor";

    // A's views use Up; after a click in B, B's Up goes to the host, not to A.
    editor_.uses = [](const AmbriKeyCode& k) { return k.virt == kVKeyUp; };
    click(x11_, 10);
    click(b, 230);
    log_.clear();
    press(XKB_KEY_Up);
    EXPECT_TRUE(pumpBoth([&] { return host.releases(up) == 1; }));
    settle();
    EXPECT_FALSE(logged("key 0 12 0")) << "B handed Up to A";
    EXPECT_EQ(host.presses(up), 1);
    other.close();
}

// Under a click-to-focus window manager a click in the host's window brings the host WM_TAKE_FOCUS with the
// click's time, and the host answers by putting its focus back on a window of its own with that time (a Qt
// host on its top-level, a GTK host on a small child). Whether the answer reaches the server before the
// editor's own take or after it, the clicked editor keeps the keyboard, click after click, in a host window
// that was active or not, and a key it does not use gives the keyboard back where the host put it. A later
// focus change of the host's, at the current time or for a later click in its window, still takes the
// keyboard back.
TEST_F(X11Smoke, AHostsAnswerToTheClickLeavesTheKeyboardWithTheEditor)
{
    using Focus = TestSupport::StandInHost::Focus;
    const struct {
        Focus focus;
        bool answerFirst;
        bool active;
        bool laterClick;
        const char* name;
    } rows[] = {
        {Focus::OnHostWindow, false, false, false, "Qt-like, answer after the take, inactive; then the current time"},
        {Focus::OnHostWindow, true, false, true, "Qt-like, answer first, inactive; then a later click"},
        {Focus::OnHostWindow, false, true, true, "Qt-like, answer after the take, active; then a later click"},
        {Focus::OnHostWindow, true, true, false, "Qt-like, answer first, active; then the current time"},
        {Focus::OnChild, false, false, true, "GTK-like, answer after the take, inactive; then a later click"},
        {Focus::OnChild, true, false, false, "GTK-like, answer first, inactive; then the current time"},
        {Focus::OnChild, false, true, false, "GTK-like, answer after the take, active; then the current time"},
        {Focus::OnChild, true, true, true, "GTK-like, answer first, active; then a later click"},
    };
    // Another application's window, which holds the focus while the host's window is inactive.
    X11::XcbConnection otherApplication(VirtualDisplay::display.c_str());
    ASSERT_TRUE(otherApplication.ok());
    X11::XcbWindow elsewhere(otherApplication, 0, 500, 30, 80, 80, 0, false);
    elsewhere.map();
    editor_.uses = [](const AmbriKeyCode& k) { return k.virt == kVKeyUp; };
    const uint8_t up = test_->keycodeOf(XKB_KEY_Up), space = test_->keycodeOf(XKB_KEY_space);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::StandInHost host(*test_, parent_->id(), row.focus);
        host.holdClicks();
        // A click at a point of the host's window (in root coordinates), answered before it goes on or after.
        auto click = [&](int x, int y) {
            fake(XCB_MOTION_NOTIFY, 0, x, y);
            fake(XCB_BUTTON_PRESS, 1);
            fake(XCB_BUTTON_RELEASE, 1);
            EXPECT_TRUE(pumpAndRead(host, [&] { return host.clickHeld(); })) << "no click held";
            const xcb_timestamp_t time = host.clickTime();
            if (row.answerFirst)
                host.answerTakeFocus(time);
            host.releaseClick();
            return time;
        };
        // A click in the editor, with the host's window inactive before it or not, and the host's answer.
        auto clickEditor = [&] {
            if (!row.active) {
                sync();
                xcb_set_input_focus(otherApplication.get(), XCB_INPUT_FOCUS_POINTER_ROOT, elsewhere.id(), XCB_CURRENT_TIME);
                TestSupport::syncX({otherApplication.get()});
            }
            log_.clear();
            const xcb_timestamp_t time = click(40 + 50, 30 + 40);
            ASSERT_TRUE(pumpAndRead(host, [&] { return logged("up 50,40 2"); })) << ::testing::PrintToString(log_);
            sync(); // the editor's take has reached the server
            if (!row.answerFirst) {
                ASSERT_EQ(host.serverFocus(), x11_->window()) << "the click took no keyboard";
                host.answerTakeFocus(time);
                // The editor has seen the answer take the focus.
                sync();
                x11_->pump();
            }
            EXPECT_EQ(host.serverFocus(), x11_->window());
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("click " + std::to_string(i + 1));
            clickEditor();
            log_.clear();
            const int before = host.presses(up);
            key(XKB_KEY_Up);
            ASSERT_TRUE(pumpAndRead(host, [&] { return logged("key 0 12 0") || host.presses(up) > before; }));
            EXPECT_TRUE(logged("key 0 12 0")) << "Up did not step the views";
            EXPECT_EQ(host.presses(up), before) << "Up went to the host";
        }
        // The first key the views do not use goes to the host, and the keyboard where the host put it.
        key(XKB_KEY_space);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.releases(space) == 1; }));
        EXPECT_EQ(host.presses(space), 1);
        sync();
        EXPECT_EQ(host.serverFocus(), host.focus());

        clickEditor();
        host.letTimePass();
        if (row.laterClick) {
            const xcb_timestamp_t later = click(40 + 360, 30 + 250); // in the host's window, beside the editor
            if (!row.answerFirst)
                host.answerTakeFocus(later);
        } else {
            xcb_set_input_focus(test_->get(), XCB_INPUT_FOCUS_POINTER_ROOT, host.focus(), XCB_CURRENT_TIME);
        }
        moveTo(50, 40);
        log_.clear();
        const int before = host.presses(up);
        key(XKB_KEY_Up);
        ASSERT_TRUE(pumpAndRead(host, [&] { return logged("key 0 12 0") || host.presses(up) > before; }));
        EXPECT_EQ(host.presses(up), before + 1) << "the host's later focus did not take the keyboard back";
        EXPECT_FALSE(logged("key 0 12 0"));
        sync();
        EXPECT_EQ(host.serverFocus(), host.focus());
    }
}

// The editor wins the focus back only from the host's own answer to the click that gave it the keyboard,
// and only a few times: a host that keeps answering gets the keyboard in the end, rather than the two passing
// it to and fro; another application's focus with the click's time stands, and so does the host's after a
// take that no click made (a text field opening).
TEST_F(X11Smoke, OnlyAFewOfTheHostsAnswersToTheClickAreWonBack)
{
    const struct {
        bool otherApplication;
        int answers;
        bool field;
        bool editorKeeps;
        const char* name;
    } rows[] = {
        {false, 1, false, true, "the host answers once"},
        {false, 10, false, false, "the host answers each time the editor takes the focus back"},
        {true, 1, false, false, "another application takes the focus with the click's time"},
        {false, 1, true, false, "a text field took the keyboard; the host takes it at the current time"},
    };
    X11::XcbConnection otherApplication(VirtualDisplay::display.c_str());
    ASSERT_TRUE(otherApplication.ok());
    X11::XcbWindow elsewhere(otherApplication, 0, 500, 30, 80, 80, XCB_EVENT_MASK_KEY_PRESS, false);
    elsewhere.map();
    editor_.uses = [](const AmbriKeyCode& k) { return k.virt == kVKeyUp; };
    const uint8_t up = test_->keycodeOf(XKB_KEY_Up);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::StandInHost host(*test_, parent_->id(), TestSupport::StandInHost::Focus::OnHostWindow);
        host.holdClicks();
        int pressesElsewhere = 0;
        auto readElsewhere = [&] {
            while (xcb_generic_event_t* e = xcb_poll_for_event(otherApplication.get())) {
                pressesElsewhere += (e->response_type & 0x7f) == XCB_KEY_PRESS;
                std::free(e);
            }
            return pressesElsewhere;
        };
        FieldOwner owner;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        if (row.field) {
            owner.field = frame_->createOSTextEdit(&owner, editor_.green);
            ASSERT_NE(owner.field, nullptr);
        } else {
            moveTo(50, 40);
            fake(XCB_BUTTON_PRESS, 1);
            fake(XCB_BUTTON_RELEASE, 1);
            ASSERT_TRUE(pumpAndRead(host, [&] { return host.clickHeld(); })) << "no click held";
            time = host.clickTime();
            host.releaseClick();
        }
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.serverFocus() == x11_->window(); })) << "no keyboard taken";
        X11::XcbConnection& taker = row.otherApplication ? otherApplication : *test_;
        const xcb_window_t to = row.otherApplication ? elsewhere.id() : host.focus();
        for (int i = 0; i < row.answers; ++i) {
            xcb_set_input_focus(taker.get(), XCB_INPUT_FOCUS_PARENT, to, time);
            // The editor has seen the answer, and answered it.
            TestSupport::syncX({taker.get()});
            sync();
            x11_->pump();
        }
        sync();
        EXPECT_EQ(host.serverFocus(), row.editorKeeps ? x11_->window() : to);
        if (row.field)
            continue; // an open field takes every key X brings to the editor
        moveTo(50, 40);
        log_.clear();
        key(XKB_KEY_Up);
        ASSERT_TRUE(pumpAndRead(host, [&] { return logged("key 0 12 0") || host.presses(up) + readElsewhere() > 0; }));
        EXPECT_EQ(logged("key 0 12 0"), row.editorKeeps) << "where Up stepped the views";
        EXPECT_EQ(host.presses(up), !row.editorKeeps && !row.otherApplication ? 1 : 0);
        EXPECT_EQ(readElsewhere(), row.otherApplication ? 1 : 0);
    }
}

// The host closes the window the keyboard went back to and keeps its focus on its window around the editor:
// a key X then brings to the editor under the pointer, and the release of a key handed on before the close,
// go to that window instead of the one that has gone.
TEST_F(X11Smoke, AKeyForAHostWindowThatHasGoneReachesTheHostsWindowAroundTheEditor)
{
    const struct {
        bool pressFirst;
        int atHostWindow;
        const char* name;
    } rows[] = {{false, 2, "closed before the key: its press and release"},
                {true, 1, "closed between the press and its release: the release"}};
    const uint8_t space = test_->keycodeOf(XKB_KEY_space);
    editor_.uses = [](const AmbriKeyCode&) { return false; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::StandInHost host(*test_, parent_->id(), TestSupport::StandInHost::Focus::OnChild);
        const xcb_window_t child = host.focus();
        auto click = [&] {
            moveTo(50, 40);
            fake(XCB_BUTTON_PRESS, 1);
            fake(XCB_BUTTON_RELEASE, 1);
            ASSERT_TRUE(pumpAndRead(host, [&] { return host.serverFocus() == x11_->window(); }))
                << "the click took no keyboard";
        };
        click();
        key(XKB_KEY_space);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.releases(space) == 1; }));
        ASSERT_EQ(host.serverFocus(), child) << "the keyboard went back to the host's child";

        if (row.pressFirst) {
            click();
            fake(XCB_KEY_PRESS, space);
            ASSERT_TRUE(pumpAndRead(host, [&] { return host.presses(space) == 2; }));
            host.closeFocusedChild();
            fake(XCB_KEY_RELEASE, space);
        } else {
            host.closeFocusedChild();
            key(XKB_KEY_space);
        }
        EXPECT_TRUE(pumpAndRead(host, [&] { return host.releases(space) == 2; })) << "the key was lost";
        EXPECT_EQ(host.presses(space), 2);
        EXPECT_EQ(host.keysAt(parent_->id()), row.atHostWindow);
    }
}

// The focus a window outside the host's window held at the click: where the window is the host's own (its
// main window, another top-level, made by the host's X client), the first key the editor does not use and
// the keyboard go back there; another application's gets neither, the host's window around the editor does.
TEST_F(X11Smoke, AFocusOutsideTheHostsWindowGetsTheKeyboardBackOnlyWhereItIsTheHosts)
{
    X11::XcbConnection otherApplication(VirtualDisplay::display.c_str());
    ASSERT_TRUE(otherApplication.ok());
    const struct {
        X11::XcbConnection* maker;
        bool hosts;
        const char* name;
    } rows[] = {{test_.get(), true, "another top-level window of the host's"},
                {&otherApplication, false, "another application's window"}};
    const uint8_t space = test_->keycodeOf(XKB_KEY_space);
    editor_.uses = [](const AmbriKeyCode&) { return false; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::StandInHost host(*test_, parent_->id(), TestSupport::StandInHost::Focus::OnChild);
        X11::XcbWindow elsewhere(*row.maker, 0, 500, 30, 80, 80, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                                 false);
        elsewhere.map();
        sync(); // the host has set its focus first
        xcb_set_input_focus(row.maker->get(), XCB_INPUT_FOCUS_POINTER_ROOT, elsewhere.id(), XCB_CURRENT_TIME);
        TestSupport::syncX({row.maker->get()});
        ASSERT_EQ(host.serverFocus(), elsewhere.id());
        // Keys at the window, whichever connection made it.
        int otherKeys = 0;
        auto keysElsewhere = [&] {
            while (xcb_generic_event_t* e = xcb_poll_for_event(otherApplication.get())) {
                const uint8_t type = e->response_type & 0x7f;
                otherKeys += type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
                std::free(e);
            }
            return otherKeys + host.keysAt(elsewhere.id());
        };
        moveTo(50, 40);
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
        ASSERT_TRUE(pumpAndRead(host, [&] { return host.serverFocus() == x11_->window(); })) << "the click took no keyboard";
        key(XKB_KEY_space);
        EXPECT_TRUE(pumpAndRead(host, [&] { return host.presses(space) + host.releases(space) + keysElsewhere() == 2; }));
        EXPECT_EQ(keysElsewhere(), row.hosts ? 2 : 0);
        EXPECT_EQ(host.presses(space), row.hosts ? 0 : 1);
        EXPECT_EQ(host.serverFocus(), row.hosts ? elsewhere.id() : parent_->id());
    }
}

} // namespace
} // namespace X11SmokeTests
