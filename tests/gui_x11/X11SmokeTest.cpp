// The X11 platform frame on a virtual X server of the test's own (Xvfb, fixed screen size, a free display
// number): an editor opened in a child of a parent window presents its offscreen (only what changed),
// takes pointer and key input injected with XTEST, pops a menu up and is driven by the keyboard, runs the
// in-place text field with the clipboard, and takes an XDND drop of files. Skips only where Xvfb cannot run
// (fails there when ORL_REQUIRE_X11 is set).
#include "X11SmokeFixture.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace X11SmokeTests {
namespace {

// Registered during static initialisation, so gtest owns the virtual display and starts it before
// the first test; SetUp skips or fails each test when the display name is left empty.
const ::testing::Environment* const gDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

TEST_F(X11Smoke, WindowShowsTheOffscreenInsideTheParent)
{
    xcb_connection_t* c = test_->get();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, parent_->id()), nullptr), &std::free);
    ASSERT_TRUE(tree);
    // Exactly one child: the editor's window is the only window created inside the parent.
    ASSERT_EQ(xcb_query_tree_children_length(tree.get()), 1);
    EXPECT_EQ(xcb_query_tree_children(tree.get())[0], x11_->window());
    CRect size;
    // 320 by 200 is the size TestEditor sets in its constructor.
    ASSERT_TRUE(x11_->getSize(size));
    EXPECT_EQ(size.width(), 320);
    EXPECT_EQ(size.height(), 200);

    // Every seventh pixel each way, 29 rows by 46 columns, 1334 samples in all, must match the
    // offscreen in red, green and blue.
    int mismatches = 0;
    for (int y = 0; y < 200; y += 7) {
        for (int x = 0; x < 320; x += 7) {
            if (pixel(x11_->window(), x, y) != offscreenPixel(x, y))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // 0xDC1E1E is the red patch's {220, 30, 30}; 0x1EC83C below is the green patch's {30, 200,
    // 60}.
    EXPECT_EQ(pixel(x11_->window(), 30, 30), 0xDC1E1Eu);
    EXPECT_EQ(pixel(x11_->window(), 160, 110), 0x1EC83Cu);
}

TEST_F(X11Smoke, OnlyWhatChangedIsSentAgain)
{
    // Paint the window over from outside; a repaint of one view must leave the rest as it is.
    xcb_connection_t* c = test_->get();
    // The magenta is drawn from the test's own connection, so only what the frame sends afterwards
    // can cover it; flushing, then syncing both connections, puts it on the server before the
    // views change.
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t magenta = 0xFF00FF;
    xcb_create_gc(c, gc, x11_->window(), XCB_GC_FOREGROUND, &magenta);
    const xcb_rectangle_t all = {0, 0, 320, 200};
    xcb_poly_fill_rectangle(c, x11_->window(), gc, 1, &all);
    xcb_free_gc(c, gc);
    test_->flush();
    sync();

    // Two views changed at once, striped, sent in requests of seven 100-pixel rows: every row of both lands
    // in its place, and nothing between them is sent.
    x11_->connection().limitRequestBytes(24 + 7 * 100 * 4);
    // 2824 bytes is 24 bytes of request header plus 7 × 100 × 4 bytes of pixels, so red's 60 rows
    // need at least 9 requests and green's 80 rows at least 12.
    editor_.red->striped = true;
    editor_.red->setDirty(true);
    editor_.green->color = CColor{250, 220, 0, 255};
    editor_.green->striped = true;
    editor_.green->setDirty(true);
    // One idle turn renders the two dirty views and presents them; sync() then waits until both
    // connections' requests are done before anything is read back.
    frame_->idle();
    sync();
    for (Patch* view : {editor_.red, editor_.green}) {
        const CRect r = view->getViewSize();
        const std::vector<uint32_t> shown = pixels(x11_->window(), r);
        const std::vector<uint32_t> drawn = offscreenPixels(r);
        // A short vector from pixels() means the image did not come back whole; the message names
        // the row of the first pixel that landed wrong.
        ASSERT_EQ(shown.size(), size_t(r.width() * r.height()));
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], drawn[i]) << "row " << r.top + double(i / size_t(r.width()));
    }
    // Row 110 of the yellow stripes: green is uint8_t(110 * 3) = 330 - 256 = 74, 0x4A, between red
    // 250 (0xFA) and blue 0.
    EXPECT_EQ(pixel(x11_->window(), 160, 110), 0xFA4A00u);  // row 110 of the stripes
    // 135,90 lies between the two patches and 300,30 lies on the background; both stay magenta, so
    // nothing outside the two view rectangles was sent.
    EXPECT_EQ(pixel(x11_->window(), 135, 90), 0xFF00FFu);
    EXPECT_EQ(pixel(x11_->window(), 300, 30), 0xFF00FFu);
    x11_->connection().limitRequestBytes(0);

    // An expose shows the offscreen as it is, without rendering.
    xcb_clear_area(c, 1, x11_->window(), 0, 0, 0, 0);
    test_->flush();
    // Clearing with exposures on makes the server send an expose; the background's {0, 0, 64}
    // comes back as 0x000040 once the frame has answered it.
    EXPECT_TRUE(pumpUntil([&] { return pixel(x11_->window(), 300, 30) == 0x000040u; }));
    // Row 30 of the red stripes: green 90 (0x5A) between red 220 and blue 30, so the offscreen
    // drawn before the expose is what comes back.
    EXPECT_EQ(pixel(x11_->window(), 30, 30), 0xDC5A1Eu);
}

TEST_F(X11Smoke, PointerWheelAndKeysReachTheViews)
{
    // moveTo adds the parent's 40,30, so these are editor coordinates; Shift stays down through
    // the press, the move and the release.
    moveTo(50, 40);
    fake(XCB_KEY_PRESS, test_->keycodeOf(XKB_KEY_Shift_L));
    fake(XCB_BUTTON_PRESS, 1);
    moveTo(60, 45);
    fake(XCB_BUTTON_RELEASE, 1);
    fake(XCB_KEY_RELEASE, test_->keycodeOf(XKB_KEY_Shift_L));
    // 18 is Shift's 0x10 plus button 1's 0x2, the same bits the translation tests expect from
    // modifierBits and buttonBit.
    ASSERT_TRUE(pumpUntil([&] { return logged("up 60,45 18"); })) << ::testing::PrintToString(log_);
    EXPECT_TRUE(logged("down 50,40 18"));
    EXPECT_TRUE(logged("move 60,45 18"));

    // A double click; then the wheel with Control (the Command role).
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    // 1026 is button 1's 0x2 plus 0x400, which marks the second press of the double click at the
    // same spot.
    ASSERT_TRUE(pumpUntil([&] { return logged("down 60,45 1026"); })) << ::testing::PrintToString(log_);
    fake(XCB_KEY_PRESS, test_->keycodeOf(XKB_KEY_Control_L));
    // Button 5 is a wheel turn of -1 on the vertical axis; with Control held it is logged with
    // Control's 0x20, which is 32.
    fake(XCB_BUTTON_PRESS, 5);
    fake(XCB_BUTTON_RELEASE, 5);
    fake(XCB_KEY_RELEASE, test_->keycodeOf(XKB_KEY_Control_L));
    EXPECT_TRUE(pumpUntil([&] { return logged("wheel -1 60,45 32"); })) << ::testing::PrintToString(log_);

    // The press gave the editor the keyboard.
    key(XKB_KEY_a);
    // 'a' logs character 97, Up logs virtual key 12 and keypad Enter logs virtual key 19.
    key(XKB_KEY_Up);
    key(XKB_KEY_KP_Enter);
    // Keypad Enter is sent last, so once its line is in the log the two earlier keys are checked
    // without pumping again.
    EXPECT_TRUE(pumpUntil([&] { return logged("key 0 19 0"); })) << ::testing::PrintToString(log_);
    EXPECT_TRUE(logged("key 97 0 0"));
    EXPECT_TRUE(logged("key 0 12 0"));
}


TEST_F(X11Smoke, MenuIsChosenWithTheKeyboard)
{
    // Each row gives the keys typed into the open menu, then the menu and index popUpMenu must
    // return; both are -1 when nothing is chosen.
    struct Row {
        std::vector<uint32_t> keys;
        int menu;
        long index;
    };
    // The top menu holds One 0, a separator 1, Two 2, Three 3 and More 4, which opens menu 1 with
    // Alpha 0 and Beta 1. Two Downs land on Two, past the separator; Up reaches More and Right
    // opens it; typing t then h picks Three; Escape chooses nothing.
    const Row rows[] = {
        {{XKB_KEY_Down, XKB_KEY_Down, XKB_KEY_Return}, 0, 2},
        {{XKB_KEY_Up, XKB_KEY_Right, XKB_KEY_Down, XKB_KEY_Return}, 1, 1},
        {{XKB_KEY_t, XKB_KEY_h, XKB_KEY_Return}, 0, 3},
        {{XKB_KEY_Down, XKB_KEY_Escape}, -1, -1},
    };
    for (const Row& row : rows) {
        int turns = 0;
        uint32_t background = 0;
        const TestSupport::Deadline deadline;
        bool gaveUp = false;
        // popUpMenu does not return until the menu closes, so the test acts from the hook, which
        // runs on the frame's turns inside it; only the first turn types the keys.
        x11_->setModalHook([&] {
            if (++turns == 1) {
                sync();
                // The sync comes first, so the popup is mapped on the server before it is looked
                // for and sampled at 3,3.
                const uint32_t popup = popupWindow(*test_);
                background = popup ? pixel(popup, 3, 3) : 0;
                for (uint32_t keysym : row.keys)
                    key(keysym);
            }
            // Past the deadline, Escape is typed once, so a menu that ignores the keys still ends
            // and the remaining rows still run.
            if (!gaveUp && deadline.passed()) {
                gaveUp = true;
                ADD_FAILURE() << "the menu did not close";
                key(XKB_KEY_Escape);
            }
        });
        const PlatformMenuChoice choice = frame_->popUpMenu(sampleMenu());
        x11_->setModalHook(nullptr);
        EXPECT_EQ(choice.menu, row.menu);
        EXPECT_EQ(choice.index, row.index);
        // The background was sampled before any key was typed; 0 means no popup window was found.
        EXPECT_EQ(background, 0xF0F0F0u) << "the menu is drawn by the toolkit";
        sync();
        EXPECT_EQ(popupWindow(*test_), 0u) << "the menu's windows are gone";
    }
}

TEST_F(X11Smoke, MenuEndsWhenTheHostWindowGoes)
{
    // Destroying the parent from the test's connection on the first turn takes the editor's window
    // with it; the menu must then end with no choice and leave the frame closed.
    int turns = 0;
    const TestSupport::Deadline deadline;
    bool gaveUp = false;
    x11_->setModalHook([&] {
        if (++turns == 1) {
            xcb_destroy_window(test_->get(), parent_->id());
            parent_->markGone();
            test_->flush();
        }
        if (!gaveUp && deadline.passed()) {
            gaveUp = true;
            ADD_FAILURE() << "the menu did not close";
            key(XKB_KEY_Escape);
        }
    });
    const PlatformMenuChoice choice = frame_->popUpMenu(sampleMenu());
    x11_->setModalHook(nullptr);
    EXPECT_FALSE(choice.chosen());
    EXPECT_FALSE(x11_->isOpen());
}

TEST_F(X11Smoke, TextFieldTypesCommitsAndCancels)
{
    FieldOwner owner;
    // The field sits at the owner's textEditGetSize, 150,100 to 250,120, and starts with the
    // owner's text, 100.
    owner.field = frame_->createOSTextEdit(&owner, editor_.green);
    ASSERT_NE(owner.field, nullptr);
    const uint32_t window = static_cast<Ambri_TextEditX11*>(owner.field)->window();
    sync();
    // 0x14283C is the owner's back colour {20, 40, 60}.
    EXPECT_EQ(pixel(window, 1, 1), 0x14283Cu) << "the field shows the value field's back colour";

    // The typed digits replace the starting 100, and BackSpace takes the 5 away again, leaving 42
    // for Return to commit.
    for (uint32_t keysym : {XKB_KEY_4, XKB_KEY_2, XKB_KEY_5, XKB_KEY_BackSpace})
        key(keysym);
    key(XKB_KEY_Return);
    // textEditLooseFocus records the result and deletes the field, so owner.field is null from
    // here on.
    ASSERT_TRUE(pumpUntil([&] { return owner.ended; }));
    EXPECT_TRUE(owner.committed);
    EXPECT_EQ(owner.text, "42");

    // Clipboard: select all, copy, paste at the end twice; Escape drops the edit.
    FieldOwner second;
    // A fresh field starts at 100 again; End leaves the caret after the selection, so each
    // Control+V appends the copied 100.
    second.field = frame_->createOSTextEdit(&second, editor_.green);
    key(XKB_KEY_a, XKB_KEY_Control_L);
    key(XKB_KEY_c, XKB_KEY_Control_L);
    key(XKB_KEY_End);
    key(XKB_KEY_v, XKB_KEY_Control_L);
    key(XKB_KEY_v, XKB_KEY_Control_L);
    key(XKB_KEY_Escape);
    ASSERT_TRUE(pumpUntil([&] { return second.ended; }));
    // Escape ends the edit without committing, yet the owner still reads the text the field held.
    EXPECT_FALSE(second.committed);
    EXPECT_EQ(second.text, "100100100");
}

TEST_F(X11Smoke, TextFieldIsCutLooseWhenTheFrameGoes)
{
    FieldOwner owner;
    owner.field = frame_->createOSTextEdit(&owner, editor_.green);
    ASSERT_NE(owner.field, nullptr);
    key(XKB_KEY_7);
    auto* field = static_cast<Ambri_TextEditX11*>(owner.field);
    // Waiting until the field's editor holds 7 makes sure the key was taken in before the frame
    // closes.
    ASSERT_TRUE(pumpUntil([&] { return field->editor().text() == "7"; }));
    // Closing the editor removes the window while the owner still holds its field.
    editor_.close();
    // The value field outlives the window (the effect panel does): its field still answers, calls nothing.
    EXPECT_FALSE(owner.ended);
    // Nothing called the owner back, and the field still answers: getText keeps 7 and updateSize
    // gives 0.
    EXPECT_EQ(std::string(owner.field->getText()), "7");
    EXPECT_EQ(owner.field->updateSize(), 0);
    // The test deletes the field itself and clears the pointer, so FieldOwner's destructor does
    // not delete it a second time.
    delete owner.field;
    owner.field = nullptr;
}

TEST_F(X11Smoke, FilesDroppedWithXdnd)
{
    xcb_connection_t* c = test_->get();
    // The drag source is a window on the test's connection; owning XdndSelection routes the
    // frame's data request back to this connection.
    X11::XcbWindow source(*test_, 0, 0, 0, 10, 10, XCB_EVENT_MASK_PROPERTY_CHANGE, true);
    xcb_set_selection_owner(c, source.id(), test_->atom("XdndSelection"), XCB_CURRENT_TIME);
    // Each XDND message goes straight to the editor's window, with the source window in its first
    // word and the four given words after it.
    auto send = [&](const char* type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
        xcb_client_message_event_t m = {};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = x11_->window();
        m.type = test_->atom(type);
        m.data.data32[0] = source.id();
        m.data.data32[1] = d1;
        m.data.data32[2] = d2;
        m.data.data32[3] = d3;
        m.data.data32[4] = d4;
        xcb_send_event(c, 0, x11_->window(), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        test_->flush();
    };
    // The source's side: answer the data request, collect status and finish messages.
    std::vector<std::string> seen;
    auto serve = [&] {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The 0x7f mask drops the high bit that marks events delivered through SendEvent.
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
                // The request is answered with two file URIs, the second with %20 for a space;
                // then SelectionNotify tells the requestor that the property is set.
                const std::string body = "file:///tmp/one.fxPreset\r\nfile:///tmp/two%20b.fxPreset\r\n";
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property, r->target, 8,
                                    uint32_t(body.size()), body.data());
                xcb_selection_notify_event_t n = {};
                n.response_type = XCB_SELECTION_NOTIFY;
                n.requestor = r->requestor;
                n.selection = r->selection;
                n.target = r->target;
                n.property = r->property;
                xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
                test_->flush();
                seen.push_back("request");
            } else if (type == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                // Bit 0 of the second word means accepted in XdndStatus and succeeded in
                // XdndFinished.
                seen.push_back((m->type == test_->atom("XdndStatus") ? "status " : "finished ") +
                               std::to_string(m->data.data32[1] & 1));
            }
            std::free(e);
        }
    };
    // 5u << 24 puts protocol version 5 in the top byte; text/uri-list is the only type offered.
    send("XdndEnter", 5u << 24, test_->atom("text/uri-list"), 0, 0);
    ASSERT_TRUE(pumpUntil([&] { serve(); return !seen.empty(); }));
    // Root 240,170 less the parent's 40,30 is editor point 200,140, inside the green patch, so the
    // drop is logged by that patch.
    send("XdndPosition", 0, uint32_t((40 + 200) << 16 | (30 + 140)), XCB_CURRENT_TIME, test_->atom("XdndActionCopy"));
    ASSERT_TRUE(pumpUntil([&] { serve(); return seen.size() >= 2; }));
    EXPECT_EQ(seen[1], "status 1");
    send("XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { serve(); return seen.size() >= 3; }));
    EXPECT_EQ(seen[2], "finished 1");
    // Drop lines carry type 0 and the decoded paths, with %20 turned back into a space.
    EXPECT_TRUE(logged("drop 0 /tmp/one.fxPreset")) << ::testing::PrintToString(log_);
    EXPECT_TRUE(logged("drop 0 /tmp/two b.fxPreset"));
}

} // namespace
} // namespace X11SmokeTests
