#pragma once
// The X11 smoke tests' fixture: an editor of coloured patches that log what reaches them, opened in a child
// of a parent window on the test binary's own virtual X server, with the means to fake input, pump the frame
// and read pixels back; and the menu and text-field owner the tests share.
//
// Threads: the test's thread only.

#include "gui/drawing/CMACBitmap.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CDragContainer.h"
#include "gui/views/CFrame.h"
#include "gui/views/ITextEditCallback.h"
#include "gui/x11/Ambri_TextEditX11.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"
#include "FakeInput.h"
#include "StandInHost.h"
#include "VirtualDisplay.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/X11Required.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

namespace X11SmokeTests {

using namespace Ambri;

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

inline PlatformMenuRequest sampleMenu()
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
inline uint32_t popupWindow(X11::XcbConnection& test)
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

} // namespace X11SmokeTests
