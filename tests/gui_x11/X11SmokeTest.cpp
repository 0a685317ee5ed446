// The X11 platform frame on a virtual X server of the test's own (Xvfb, fixed screen size, a free display
// number): an editor opened in a child of a parent window presents its offscreen (only what changed),
// takes pointer and key input injected with XTEST, pops a menu up and is driven by the keyboard, runs the
// in-place text field with the clipboard, and takes an XDND drop of files. Skips only where Xvfb cannot run
// (fails there when ORL_REQUIRE_X11 is set).
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CDragContainer.h"
#include "gui/views/CFrame.h"
#include "gui/views/ITextEditCallback.h"
#include "gui/x11/Ambri_TextEditX11.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"
#include "platform/alerts/AlertPresenter.h"
#include "FakeInput.h"
#include "StandInHost.h"
#include "VirtualDisplay.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/X11Required.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "gui/drawing/CMACBitmap.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace Ambri;


const ::testing::Environment* const gDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

// Which keys the views use: every key when empty.
using KeyUse = std::function<bool(const AmbriKeyCode&)>;

// A filled rectangle that logs what reaches it, and the keys it uses.
class Patch : public CView {
public:
    Patch(const CRect& size, CColor color, std::vector<std::string>* log, const KeyUse* uses = nullptr)
        : CView(size), color(color), log_(log), uses_(uses)
    {
    }
    void draw(CDrawContext* context) override
    {
        context->setFillColor(color);
        context->drawRect(size_, kDrawFilled);
        // Striped: each row its own colour, so rows sent to the wrong place show.
        for (double y = size_.top; striped && y < size_.bottom; ++y) {
            context->setFillColor(CColor{color.red, uint8_t(int(y) * 3), color.blue, 255});
            context->drawRect(CRect(size_.left, y, size_.right, y + 1), kDrawFilled);
        }
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override
    {
        add("down", where, buttons);
        return kMouseHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override
    {
        add("up", where, buttons);
        return kMouseHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override
    {
        add("move", where, buttons);
        return kMouseHandled;
    }
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override
    {
        add("wheel " + std::to_string(int(distance)), where, buttons);
        return true;
    }
    long onKeyDown(AmbriKeyCode& key) override
    {
        if (offers)
            ++*offers;
        if (uses_ && *uses_ && !(*uses_)(key))
            return kKeyNotHandled;
        if (log_)
            log_->push_back("key " + std::to_string(key.character) + " " + std::to_string(key.virt) + " " +
                            std::to_string(key.modifier));
        return 1;
    }
    bool onDrop(CDragContainer* drag, const CPoint&) override
    {
        long size = 0;
        long type = 0;
        for (const void* item = drag->first(size, type); item; item = drag->next(size, type))
            log_->push_back("drop " + std::to_string(type) + " " + static_cast<const char*>(item));
        return true;
    }
    CColor color;
    bool striped = false;
    // Counts every key the views are offered (set on the background, which every unused key reaches).
    int* offers = nullptr;

private:
    void add(const std::string& what, const CPoint& where, long buttons)
    {
        if (log_)
            log_->push_back(what + " " + std::to_string(int(where.x)) + "," + std::to_string(int(where.y)) + " " +
                            std::to_string(buttons));
    }
    std::vector<std::string>* log_;
    const KeyUse* uses_;
};

class TestEditor : public CAmbriselEditor {
public:
    TestEditor() : CAmbriselEditor(nullptr) { setSize(320, 200); }
    void prepeareGUI(CFrame* frame) override
    {
        frame->addView(background = new Patch(CRect(0, 0, 320, 200), CColor{0, 0, 64, 255}, nullptr, &uses));
        frame->addView(red = new Patch(CRect(20, 20, 120, 80), CColor{220, 30, 30, 255}, log, &uses));
        frame->addView(green = new Patch(CRect(150, 100, 250, 180), CColor{30, 200, 60, 255}, log, &uses));
        background->offers = &offers;
    }
    std::vector<std::string>* log = nullptr;
    KeyUse uses;
    int offers = 0;
    Patch* background = nullptr;
    Patch* red = nullptr;
    Patch* green = nullptr;
};

class X11Smoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (VirtualDisplay::display.empty())
            ORL_SKIP_OR_FAIL_WITHOUT_X11("no X server could be started here (Xvfb missing or failing)");
        test_.reset(new X11::XcbConnection(VirtualDisplay::display.c_str()));
        ASSERT_TRUE(test_->ok());
        parent_.reset(new X11::XcbWindow(*test_, 0, 40, 30, 400, 300, XCB_EVENT_MASK_STRUCTURE_NOTIFY, false));
        parent_->map();
        // The parent is on the server before the frame's connection names it.
        TestSupport::syncX({test_->get()});
        editor_.log = &log_;
        ASSERT_TRUE(editor_.open(reinterpret_cast<void*>(uintptr_t(parent_->id()))));
        frame_ = editor_.getFrame();
        x11_ = dynamic_cast<CFrameX11*>(frame_->getOSFrame());
        ASSERT_NE(x11_, nullptr);
        ASSERT_TRUE(x11_->isOpen());
        // The first expose is shown before a test looks.
        sync();
        x11_->pump();
        sync();
    }
    void TearDown() override
    {
        editor_.close();
        parent_.reset();
        test_.reset();
    }
    // Both connections' requests have reached the server.
    void sync() { TestSupport::syncX({x11_->connection().get(), test_->get()}); }
    // Pumps the frame until done() holds, or fails after the X11 tests' patience.
    bool pumpUntil(const std::function<bool()>& done)
    {
        return TestSupport::pumpUntil(done, [&] {
            pollfd watch = {x11_->getFileDescriptor(), POLLIN, 0};
            ::poll(&watch, 1, 10);
            sync();
            x11_->pump();
        });
    }
    // The same, taking in the keys that reach the host on each turn.
    bool pumpAndRead(TestSupport::StandInHost& host, const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            host.read();
            return done();
        });
    }
    // 0xRRGGBB of a window pixel.
    uint32_t pixel(uint32_t window, int x, int y)
    {
        xcb_connection_t* c = test_->get();
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u),
                                nullptr),
            &std::free);
        if (!image || xcb_get_image_data_length(image.get()) < 3)
            return 0xFFFFFFFF;
        const uint8_t* p = xcb_get_image_data(image.get());
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    // 0xRRGGBB of each pixel of a window's rectangle, row by row.
    std::vector<uint32_t> pixels(uint32_t window, const CRect& r)
    {
        xcb_connection_t* c = test_->get();
        const int w = int(r.width()), h = int(r.height());
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(r.left), int16_t(r.top),
                                                 uint16_t(w), uint16_t(h), ~0u), nullptr),
            &std::free);
        std::vector<uint32_t> out;
        if (!image || xcb_get_image_data_length(image.get()) != w * h * 4)
            return out;
        const uint8_t* p = xcb_get_image_data(image.get());
        for (int i = 0; i < w * h; ++i, p += 4)
            out.push_back((uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]);
        return out;
    }
    std::vector<uint32_t> offscreenPixels(const CRect& r)
    {
        std::vector<uint32_t> out;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x)
                out.push_back(offscreenPixel(x, y));
        return out;
    }
    uint32_t offscreenPixel(int x, int y)
    {
        const CMACBitmap* offscreen = frame_->getOffscreenBitmap();
        const uint8_t* p = static_cast<const uint8_t*>(const_cast<CMACBitmap*>(offscreen)->getPixelPtr()) +
                           y * offscreen->getStride() + x * 4;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0)
    {
        TestSupport::fakeInput(test_->get(), {x11_->connection().get()}, type, detail, x, y);
    }
    void key(uint32_t keysym, uint32_t modifierKeysym = 0)
    {
        const uint8_t modifier = modifierKeysym ? test_->keycodeOf(modifierKeysym) : 0;
        if (modifier)
            fake(XCB_KEY_PRESS, modifier);
        fake(XCB_KEY_PRESS, test_->keycodeOf(keysym));
        fake(XCB_KEY_RELEASE, test_->keycodeOf(keysym));
        if (modifier)
            fake(XCB_KEY_RELEASE, modifier);
    }
    // A point of the editor window in root coordinates.
    void moveTo(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, 40 + x, 30 + y); }
    bool logged(const std::string& line) const
    {
        for (const std::string& l : log_)
            if (l == line)
                return true;
        return false;
    }

    std::unique_ptr<X11::XcbConnection> test_;
    std::unique_ptr<X11::XcbWindow> parent_;
    TestEditor editor_;
    std::vector<std::string> log_;
    CFrame* frame_ = nullptr;
    CFrameX11* x11_ = nullptr;
};

TEST_F(X11Smoke, WindowShowsTheOffscreenInsideTheParent)
{
    xcb_connection_t* c = test_->get();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, parent_->id()), nullptr), &std::free);
    ASSERT_TRUE(tree);
    ASSERT_EQ(xcb_query_tree_children_length(tree.get()), 1);
    EXPECT_EQ(xcb_query_tree_children(tree.get())[0], x11_->window());
    CRect size;
    ASSERT_TRUE(x11_->getSize(size));
    EXPECT_EQ(size.width(), 320);
    EXPECT_EQ(size.height(), 200);

    int mismatches = 0;
    for (int y = 0; y < 200; y += 7) {
        for (int x = 0; x < 320; x += 7) {
            if (pixel(x11_->window(), x, y) != offscreenPixel(x, y))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(pixel(x11_->window(), 30, 30), 0xDC1E1Eu);
    EXPECT_EQ(pixel(x11_->window(), 160, 110), 0x1EC83Cu);
}

TEST_F(X11Smoke, OnlyWhatChangedIsSentAgain)
{
    // Paint the window over from outside; a repaint of one view must leave the rest as it is.
    xcb_connection_t* c = test_->get();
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
    editor_.red->striped = true;
    editor_.red->setDirty(true);
    editor_.green->color = CColor{250, 220, 0, 255};
    editor_.green->striped = true;
    editor_.green->setDirty(true);
    frame_->idle();
    sync();
    for (Patch* view : {editor_.red, editor_.green}) {
        const CRect r = view->getViewSize();
        const std::vector<uint32_t> shown = pixels(x11_->window(), r);
        const std::vector<uint32_t> drawn = offscreenPixels(r);
        ASSERT_EQ(shown.size(), size_t(r.width() * r.height()));
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], drawn[i]) << "row " << r.top + double(i / size_t(r.width()));
    }
    EXPECT_EQ(pixel(x11_->window(), 160, 110), 0xFA4A00u);  // row 110 of the stripes
    EXPECT_EQ(pixel(x11_->window(), 135, 90), 0xFF00FFu);
    EXPECT_EQ(pixel(x11_->window(), 300, 30), 0xFF00FFu);
    x11_->connection().limitRequestBytes(0);

    // An expose shows the offscreen as it is, without rendering.
    xcb_clear_area(c, 1, x11_->window(), 0, 0, 0, 0);
    test_->flush();
    EXPECT_TRUE(pumpUntil([&] { return pixel(x11_->window(), 300, 30) == 0x000040u; }));
    EXPECT_EQ(pixel(x11_->window(), 30, 30), 0xDC5A1Eu);
}

TEST_F(X11Smoke, PointerWheelAndKeysReachTheViews)
{
    moveTo(50, 40);
    fake(XCB_KEY_PRESS, test_->keycodeOf(XKB_KEY_Shift_L));
    fake(XCB_BUTTON_PRESS, 1);
    moveTo(60, 45);
    fake(XCB_BUTTON_RELEASE, 1);
    fake(XCB_KEY_RELEASE, test_->keycodeOf(XKB_KEY_Shift_L));
    ASSERT_TRUE(pumpUntil([&] { return logged("up 60,45 18"); })) << ::testing::PrintToString(log_);
    EXPECT_TRUE(logged("down 50,40 18"));
    EXPECT_TRUE(logged("move 60,45 18"));

    // A double click; then the wheel with Control (the Command role).
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    ASSERT_TRUE(pumpUntil([&] { return logged("down 60,45 1026"); })) << ::testing::PrintToString(log_);
    fake(XCB_KEY_PRESS, test_->keycodeOf(XKB_KEY_Control_L));
    fake(XCB_BUTTON_PRESS, 5);
    fake(XCB_BUTTON_RELEASE, 5);
    fake(XCB_KEY_RELEASE, test_->keycodeOf(XKB_KEY_Control_L));
    EXPECT_TRUE(pumpUntil([&] { return logged("wheel -1 60,45 32"); })) << ::testing::PrintToString(log_);

    // The press gave the editor the keyboard.
    key(XKB_KEY_a);
    key(XKB_KEY_Up);
    key(XKB_KEY_KP_Enter);
    EXPECT_TRUE(pumpUntil([&] { return logged("key 0 19 0"); })) << ::testing::PrintToString(log_);
    EXPECT_TRUE(logged("key 97 0 0"));
    EXPECT_TRUE(logged("key 0 12 0"));
}

PlatformMenuRequest sampleMenu()
{
    PlatformMenuRequest r;
    PlatformMenu top;
    top.items.resize(5);
    top.items[0].title = "One";
    top.items[1].separator = true;
    top.items[2].title = "Two";
    top.items[3].title = "Three";
    top.items[4].title = "More";
    top.items[4].submenu = 1;
    PlatformMenu sub;
    sub.items.resize(2);
    sub.items[0].title = "Alpha";
    sub.items[1].title = "Beta";
    r.menus = {top, sub};
    r.anchor = CRect(20, 20, 120, 40);
    return r;
}

// The first override-redirect window on screen, 0 for none.
uint32_t popupWindow(X11::XcbConnection& test)
{
    xcb_connection_t* c = test.get();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, test.screen()->root), nullptr), &std::free);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
        if (a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE)
            return children[i];
    }
    return 0;
}

TEST_F(X11Smoke, MenuIsChosenWithTheKeyboard)
{
    struct Row {
        std::vector<uint32_t> keys;
        int menu;
        long index;
    };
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
        x11_->setModalHook([&] {
            if (++turns == 1) {
                sync();
                const uint32_t popup = popupWindow(*test_);
                background = popup ? pixel(popup, 3, 3) : 0;
                for (uint32_t keysym : row.keys)
                    key(keysym);
            }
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
        EXPECT_EQ(background, 0xF0F0F0u) << "the menu is drawn by the toolkit";
        sync();
        EXPECT_EQ(popupWindow(*test_), 0u) << "the menu's windows are gone";
    }
}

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

TEST_F(X11Smoke, MenuEndsWhenTheHostWindowGoes)
{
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

// A value field's side of the text field: it deletes the field when it is done, as the value field does.
class FieldOwner : public ITextEditCallback {
public:
    ~FieldOwner() override { delete field; } // a test that stopped early leaves its field open
    CColor textEditGetBackColor() const override { return CColor{20, 40, 60, 255}; }
    CColor textEditGetFontColor() const override { return CColor{255, 255, 255, 255}; }
    double textEditGetEditFontSize() const override { return 11; }
    CHoriTxtAlign textEditGetHoriTxtAlign() const override { return kTextAlignLeft; }
    const char* textEditGetText() const override { return "100"; }
    CRect textEditGetSize() const override { return CRect(150, 100, 250, 120); }
    CRect textEditGetVisibleSize() const override { return textEditGetSize(); }
    CPoint textEditGetTextInset() const override { return CPoint(); }
    void textEditLooseFocus(bool commit) override
    {
        ended = true;
        committed = commit;
        text = field->getText();
        delete field;
        field = nullptr;
    }
    bool textEditOnKeyDown(const AmbriKeyCode&) override { return false; }
    void convertPluginToWorld(CRect&) override {}

    IOSTextEdit* field = nullptr;
    bool ended = false;
    bool committed = false;
    std::string text;
};

TEST_F(X11Smoke, TextFieldTypesCommitsAndCancels)
{
    FieldOwner owner;
    owner.field = frame_->createOSTextEdit(&owner, editor_.green);
    ASSERT_NE(owner.field, nullptr);
    const uint32_t window = static_cast<Ambri_TextEditX11*>(owner.field)->window();
    sync();
    EXPECT_EQ(pixel(window, 1, 1), 0x14283Cu) << "the field shows the value field's back colour";

    for (uint32_t keysym : {XKB_KEY_4, XKB_KEY_2, XKB_KEY_5, XKB_KEY_BackSpace})
        key(keysym);
    key(XKB_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return owner.ended; }));
    EXPECT_TRUE(owner.committed);
    EXPECT_EQ(owner.text, "42");

    // Clipboard: select all, copy, paste at the end twice; Escape drops the edit.
    FieldOwner second;
    second.field = frame_->createOSTextEdit(&second, editor_.green);
    key(XKB_KEY_a, XKB_KEY_Control_L);
    key(XKB_KEY_c, XKB_KEY_Control_L);
    key(XKB_KEY_End);
    key(XKB_KEY_v, XKB_KEY_Control_L);
    key(XKB_KEY_v, XKB_KEY_Control_L);
    key(XKB_KEY_Escape);
    ASSERT_TRUE(pumpUntil([&] { return second.ended; }));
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
    ASSERT_TRUE(pumpUntil([&] { return field->editor().text() == "7"; }));
    editor_.close();
    // The value field outlives the window (the effect panel does): its field still answers, calls nothing.
    EXPECT_FALSE(owner.ended);
    EXPECT_EQ(std::string(owner.field->getText()), "7");
    EXPECT_EQ(owner.field->updateSize(), 0);
    delete owner.field;
    owner.field = nullptr;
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
            const xcb_timestamp_t later = click(40 + 360, 30 + 250); // the host's own part of its window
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

TEST_F(X11Smoke, FilesDroppedWithXdnd)
{
    xcb_connection_t* c = test_->get();
    X11::XcbWindow source(*test_, 0, 0, 0, 10, 10, XCB_EVENT_MASK_PROPERTY_CHANGE, true);
    xcb_set_selection_owner(c, source.id(), test_->atom("XdndSelection"), XCB_CURRENT_TIME);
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
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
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
                seen.push_back((m->type == test_->atom("XdndStatus") ? "status " : "finished ") +
                               std::to_string(m->data.data32[1] & 1));
            }
            std::free(e);
        }
    };
    send("XdndEnter", 5u << 24, test_->atom("text/uri-list"), 0, 0);
    ASSERT_TRUE(pumpUntil([&] { serve(); return !seen.empty(); }));
    send("XdndPosition", 0, uint32_t((40 + 200) << 16 | (30 + 140)), XCB_CURRENT_TIME, test_->atom("XdndActionCopy"));
    ASSERT_TRUE(pumpUntil([&] { serve(); return seen.size() >= 2; }));
    EXPECT_EQ(seen[1], "status 1");
    send("XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { serve(); return seen.size() >= 3; }));
    EXPECT_EQ(seen[2], "finished 1");
    EXPECT_TRUE(logged("drop 0 /tmp/one.fxPreset")) << ::testing::PrintToString(log_);
    EXPECT_TRUE(logged("drop 0 /tmp/two b.fxPreset"));
}

} // namespace
