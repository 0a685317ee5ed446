// The whole editor on a real X server (Xvfb, started by the test), in a host window. Its questions: the
// preset menu is opened with a right click and driven by the keyboard, and each question is answered by
// clicking its buttons (or with Return and Escape) through XTEST, as a user would; what happens to the
// preset files shows that the answer arrived, and the box's pixels are read back from the server. Its idle:
// a tick with nothing to show sends nothing to the server and allocates nothing.
#include "FakeInput.h"
#include "StandInHost.h"
#include "VirtualDisplay.h"

#include "SDKs/CORE/MessageBox.h"
#include "editor/CFXEditorWrapper.h"
#include "editor/CFXGenericEditor.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/ZentilPluginList.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "gui/views/CFrame.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/X11AlertBox.h"
#include "gui/x11/X11AlertPresenter.h"
#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"
#include "platform/eventloop/EventLoop.h"
#include "platform/ticks/TickCount.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/X11Required.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

namespace {

using namespace Ambri;
namespace fs = std::filesystem;

const ::testing::Environment* const gDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

constexpr int kParentX = 10;
constexpr int kParentY = 10;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t presetFilesUnder(const std::string& folder)
{
    size_t n = 0;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file() && entry.path().extension() == ".fxPreset")
            ++n;
    return n;
}

// How the user answers a question: a click on a button, or a key.
struct Answer {
    int button = -1;      // clicked with the mouse; -1: a key instead
    uint32_t keysym = 0;  // pressed when no button is clicked
    bool tabFirst = false; // Tab moves the focus to the next button before the key
};

class X11Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (VirtualDisplay::display.empty())
            ORL_SKIP_OR_FAIL_WITHOUT_X11("no X server could be started here (Xvfb missing or failing)");
        test_.reset(new X11::XcbConnection(VirtualDisplay::display.c_str()));
        ASSERT_TRUE(test_->ok());
        parent_.reset(new X11::XcbWindow(*test_, 0, kParentX, kParentY, 720, 560, XCB_EVENT_MASK_STRUCTURE_NOTIFY, false));
        parent_->map();
        // The parent is on the server before the frame's connection names it.
        TestSupport::syncX({test_->get()});
        plugin_.reset(static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0)));
        editor_ = static_cast<CFXEditorWrapper*>(plugin_->getEditorWrapper());
        ASSERT_TRUE(editor_->open(reinterpret_cast<void*>(uintptr_t(parent_->id()))));
        x11_ = dynamic_cast<CFrameX11*>(editor_->getFrame()->getOSFrame());
        ASSERT_NE(x11_, nullptr);
        ASSERT_TRUE(x11_->isOpen());
        backEnd_ = editor_->getPanel()->getPresetInterface();
        folder_ = backEnd_->getPresetFolder();
        while (!folder_.empty() && folder_.back() == '/')
            folder_.pop_back();
        fs::create_directories(folder_);
        sync();
        x11_->pump();
    }
    void TearDown() override
    {
        if (editor_)
            editor_->close();
        plugin_.reset();
        parent_.reset();
        test_.reset();
    }

    // The frame's connection while the editor is open, else null.
    xcb_connection_t* frameConnection() const
    {
        return x11_ && editor_->getFrame() ? x11_->connection().get() : nullptr;
    }
    void sync() { TestSupport::syncX({frameConnection(), test_->get()}); }
    void fake(uint8_t type, uint8_t detail, int rootX = 0, int rootY = 0)
    {
        TestSupport::fakeInput(test_->get(), {frameConnection()}, type, detail, rootX, rootY);
    }
    void key(uint32_t keysym)
    {
        fake(XCB_KEY_PRESS, test_->keycodeOf(keysym));
        fake(XCB_KEY_RELEASE, test_->keycodeOf(keysym));
    }
    void clickAt(int rootX, int rootY, uint8_t button = 1)
    {
        fake(XCB_MOTION_NOTIFY, 0, rootX, rootY);
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
    }
    void answer(X11AlertBox& box, const Answer& a)
    {
        if (a.button >= 0) {
            const CRect b = box.buttonOnScreen(size_t(a.button));
            clickAt(int(b.left + b.width() / 2), int(b.top + b.height() / 2));
        } else {
            if (a.tabFirst)
                key(XKB_KEY_Tab);
            key(a.keysym);
        }
    }

    // Right-clicks the preset bar, types `entry` into the open menu and presses Return; then lets `onAlert`
    // handle each question that comes up. Pumps until the menu and every question are done.
    void runFromPresetMenu(const std::vector<uint32_t>& entry, const std::function<void(X11AlertBox&)>& onAlert)
    {
        bool typed = false;
        X11AlertBox* handled = nullptr;
        const TestSupport::Deadline deadline;
        x11_->setModalHook([&] {
            if (deadline.passed()) {
                ADD_FAILURE() << "the menu or the question did not close";
                key(XKB_KEY_Escape);
                return;
            }
            sync();
            if (X11AlertBox* box = x11_->openAlert()) {
                if (box != handled) {
                    handled = box;
                    onAlert(*box);
                }
            } else if (!typed) {
                typed = true;
                for (uint32_t k : entry)
                    key(k);
                key(XKB_KEY_Return);
            }
        });
        clickAt(kParentX + 150, kParentY + 24, 3);
        // The click opens the menu inside a pump, whose modal loop runs everything after it.
        TestSupport::pumpUntil([&] { return typed || !editor_->getFrame(); }, [&] {
            if (!editor_->getFrame())
                return;
            pollfd watch = {x11_->getFileDescriptor(), POLLIN, 0};
            ::poll(&watch, 1, 10);
            sync();
            x11_->pump();
        });
        if (CFrameX11* still = editor_->getFrame() ? x11_ : nullptr)
            still->setModalHook(nullptr);
        EXPECT_TRUE(typed) << "the preset menu never opened";
    }

    void makePreset(const std::string& relative)
    {
        fs::create_directories(fs::path(folder_ + "/" + relative).parent_path());
        ASSERT_TRUE(backEnd_->savePreset((folder_ + "/" + relative + ".fxPreset").c_str(), false));
    }
    // Makes the preset the current one, as choosing it in the menu does.
    void selectPreset(const std::string& name)
    {
        backEnd_->refresh_list();
        for (int i = 0; i < backEnd_->getNumPresets(); ++i) {
            const IPresetBrowserInterface::PRESET_INFO* info = backEnd_->getPresetInfo(i);
            if (info && info->name && name == info->name) {
                backEnd_->loadPreset(i);
                return;
            }
        }
        ADD_FAILURE() << "no preset " << name;
    }
    // Every line of the box's text, joined as they were wrapped.
    static std::string shownText(const X11AlertBox& box)
    {
        std::string text;
        for (const AlertPainter::Line& line : box.painter().lines())
            text += (text.empty() ? "" : " ") + line.text;
        return text;
    }

    TestSupport::PrivateHome home_; // first: the plug-in reads preferences and folders from it
    std::unique_ptr<X11::XcbConnection> test_;
    std::unique_ptr<X11::XcbWindow> parent_;
    std::unique_ptr<CDiruvudev_ZentilPlugin> plugin_;
    CFXEditorWrapper* editor_ = nullptr;
    CFrameX11* x11_ = nullptr;
    CSingleFXPresetInterface* backEnd_ = nullptr;
    std::string folder_;
};

// In a host that keeps its keyboard focus on a child of its window: a click on a dial gives it the arrow
// keys, and each moves its parameter; the first key it does not use, Space, goes to the host instead. A key
// the host then hands into the editor's window still steps the dial, and never comes back to the host.
TEST_F(X11Editor, AClickedDialTakesTheArrowsAndTheHostTheOtherKeys)
{
    TestSupport::StandInHost host(*test_, parent_->id(), TestSupport::StandInHost::Focus::OnChild);
    Zentil::ParameterProperty* slip = plugin_->getParameterProperty("#FX#kPad1FX0_TapeSlip");
    ASSERT_NE(slip, nullptr);
    slip->setValue_Normalized(0.3f);
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return TestSupport::pumpUntil(done, [&] {
            pollfd watch = {x11_->getFileDescriptor(), POLLIN, 0};
            ::poll(&watch, 1, 10);
            sync();
            x11_->pump();
            host.read();
        });
    };
    clickAt(kParentX + 452, kParentY + 234);
    ASSERT_TRUE(pumpUntil([&] { return host.serverFocus() == x11_->window(); })) << "the click took no keyboard";
    key(XKB_KEY_Up);
    key(XKB_KEY_Up);
    key(XKB_KEY_space);
    const uint8_t space = test_->keycodeOf(XKB_KEY_space);
    EXPECT_TRUE(pumpUntil([&] { return host.releases(space) == 1; })) << "Space never reached the host";
    EXPECT_NEAR(slip->getCurrentValue_normalized(), 0.5f, 1e-5f) << "two steps of a tenth";
    const uint8_t up = test_->keycodeOf(XKB_KEY_Up);
    EXPECT_EQ(host.presses(up), 0);
    EXPECT_EQ(host.presses(space), 1);
    EXPECT_EQ(host.serverFocus(), host.focus());

    host.handKeysTo(x11_->window());
    key(XKB_KEY_Up);
    EXPECT_TRUE(pumpUntil([&] { return std::fabs(slip->getCurrentValue_normalized() - 0.6f) < 1e-5f; }))
        << "the Up the host handed over stepped nothing: " << slip->getCurrentValue_normalized();
    const int typed = host.presses(up);
    sync();
    x11_->pump();
    sync();
    host.read();
    EXPECT_EQ(typed, 1);
    EXPECT_EQ(host.presses(up), 1) << "the Up the host handed over came back";
}

struct DeleteCase {
    const char* how;
    Answer answer;
    bool deleted;
};

TEST_F(X11Editor, DeletePresetAsksAndOnlyOkDeletes)
{
    const DeleteCase cases[] = {
        {"mouse on Ok", {1, 0}, true},
        {"mouse on Cancel", {0, 0}, false},
        {"Escape", {-1, XKB_KEY_Escape}, false},
        {"Return (the default)", {-1, XKB_KEY_Return}, false},
        {"Tab to Ok, Return", {-1, XKB_KEY_Return, true}, true},
        {"Tab to Ok, Escape", {-1, XKB_KEY_Escape, true}, false},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.how);
        makePreset("Mine/Keep Me");
        makePreset("Mine/Other");
        selectPreset("Keep Me");
        std::string question;
        runFromPresetMenu({XKB_KEY_d, XKB_KEY_e, XKB_KEY_l}, [&](X11AlertBox& box) {
            question = shownText(box);
            answer(box, c.answer);
        });
        EXPECT_NE(question.find("Warning!"), std::string::npos) << question;
        EXPECT_NE(question.find("Do you really want to delete \"Keep Me\" ?"), std::string::npos) << question;
        EXPECT_EQ(fs::exists(folder_ + "/Mine/Keep Me.fxPreset"), !c.deleted);
        EXPECT_TRUE(fs::exists(folder_ + "/Mine/Other.fxPreset"));
        EXPECT_EQ(x11_->openAlert(), nullptr);
    }
}

// Every question the editor asks has "Cancel" or "No" first, so there Return and Escape give the same answer.
// A question whose default is not the cancel button tells them apart: Return answers the first button,
// Escape the "Cancel" or "No" one, wherever it stands. Once Tab has moved the focus, Return and keypad
// Enter answer the focused button instead; Escape still cancels.
TEST_F(X11Editor, ReturnAnswersTheDefaultAndEscapeTheCancelButton)
{
    struct KeyCase {
        const char* how;
        std::vector<std::string> buttons;
        std::vector<uint32_t> keys;
        int answer;
    };
    const KeyCase cases[] = {
        {"Return, Ok before Cancel", {"Ok", "Cancel"}, {XKB_KEY_Return}, 0},
        {"Escape, Ok before Cancel", {"Ok", "Cancel"}, {XKB_KEY_Escape}, 1},
        {"keypad Enter, Cancel last of three", {"Save", "Discard", "Cancel"}, {XKB_KEY_KP_Enter}, 0},
        {"Escape, Cancel last of three", {"Save", "Discard", "Cancel"}, {XKB_KEY_Escape}, 2},
        {"Escape, Yes before No", {"Yes", "No"}, {XKB_KEY_Escape}, 1},
        {"Tab to Discard, Return", {"Save", "Discard", "Cancel"}, {XKB_KEY_Tab, XKB_KEY_Return}, 1},
        {"Tab to Ok, keypad Enter", {"Cancel", "Ok"}, {XKB_KEY_Tab, XKB_KEY_KP_Enter}, 1},
        {"Tab to Discard, Escape", {"Save", "Discard", "Cancel"}, {XKB_KEY_Tab, XKB_KEY_Escape}, 2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.how);
        Platform::Alert alert;
        alert.title = "Keep the changes?";
        alert.text = "The settings were changed.";
        alert.buttons = c.buttons;
        X11AlertBox* asked = nullptr;
        const TestSupport::Deadline deadline;
        bool gaveUp = false;
        x11_->setModalHook([&] {
            X11AlertBox* box = x11_->openAlert();
            if (box && !asked) {
                asked = box;
                sync();
                for (uint32_t k : c.keys)
                    key(k);
            } else if (box && !gaveUp && deadline.passed()) {
                gaveUp = true;
                ADD_FAILURE() << "the key did not answer the question";
                answer(*box, Answer{0, 0});
            }
        });
        const int chosen = X11AlertPresenter::shared().present(alert);
        x11_->setModalHook(nullptr);
        EXPECT_NE(asked, nullptr) << "the question was shown in the editor's window";
        EXPECT_EQ(chosen, c.answer);
        EXPECT_EQ(x11_->openAlert(), nullptr);
    }
}

TEST_F(X11Editor, SavingOverAPresetOverwritesOnlyOnOk)
{
    makePreset("Mine/Tape");
    const std::string path = folder_ + "/Mine/Tape.fxPreset";
    const std::string before = fileBytes(path);
    selectPreset("Tape");
    Zentil::ParameterProperty* range = plugin_->getParameterProperty("#FX#kPad1FX0_Range");
    ASSERT_NE(range, nullptr);
    const float stored = range->getCurrentValue();
    range->setValue(0.25f);

    for (const Answer& a : {Answer{0, 0}, Answer{-1, XKB_KEY_Escape}}) {
        std::string question;
        runFromPresetMenu({XKB_KEY_s}, [&](X11AlertBox& box) {
            question = shownText(box);
            answer(box, a);
        });
        EXPECT_NE(question.find("Preset Exists"), std::string::npos) << question;
        EXPECT_NE(question.find("alread Exists, overwrite ?"), std::string::npos) << question;
        EXPECT_EQ(fileBytes(path), before) << "kept on Cancel and Escape";
    }
    runFromPresetMenu({XKB_KEY_s}, [&](X11AlertBox& box) { answer(box, Answer{1, 0}); });
    EXPECT_NE(fileBytes(path), before);
    // The file now holds the new value: loading it brings 0.25 back.
    range->setValue(stored);
    selectPreset("Tape");
    EXPECT_FLOAT_EQ(range->getCurrentValue(), 0.25f);
}

TEST_F(X11Editor, RestoreFactoryPresetsOnOkFillsTheFolderAndKeepsUserPresets)
{
    makePreset("Mine/My Own");
    const std::string own = fileBytes(folder_ + "/Mine/My Own.fxPreset");

    runFromPresetMenu({XKB_KEY_r, XKB_KEY_e, XKB_KEY_s}, [&](X11AlertBox& box) { answer(box, Answer{0, 0}); });
    EXPECT_EQ(presetFilesUnder(folder_), 1u) << "Cancel writes nothing";

    std::string question;
    runFromPresetMenu({XKB_KEY_r, XKB_KEY_e, XKB_KEY_s}, [&](X11AlertBox& box) {
        question = shownText(box);
        answer(box, Answer{1, 0});
    });
    EXPECT_NE(question.find("This will overwrite all presets with the same name! Are you sure?"), std::string::npos);
    EXPECT_EQ(presetFilesUnder(folder_), 81u);
    EXPECT_TRUE(fs::exists(folder_ + "/Default Preset.fxPreset"));
    EXPECT_TRUE(fs::exists(folder_ + "/Gate"));
    EXPECT_EQ(fileBytes(folder_ + "/Mine/My Own.fxPreset"), own);
}

TEST_F(X11Editor, LongBrokenTextStaysInsideTheBox)
{
    std::string text = "First line\nsecond line with a tab\there and a carriage return\r\n";
    text += std::string("Broken bytes: \xC3\x28 \xFF\xFE \xED\xA0\x80 end\n");
    text += std::string(300, 'W') + "\n"; // one word far wider than the box
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + " of a text far longer than any box shows\n";

    std::vector<uint32_t> image;
    CRect size;
    CRect area;
    double buttonsTop = 0;
    const TestSupport::Deadline deadline;
    x11_->setModalHook([&] {
        X11AlertBox* box = x11_->openAlert();
        if (deadline.passed() || !box) {
            key(XKB_KEY_Escape);
            return;
        }
        if (!image.empty())
            return;
        sync();
        size = box->painter().size();
        area = box->painter().textArea();
        buttonsTop = box->painter().buttons().front().top;
        xcb_connection_t* c = test_->get();
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, box->window(), 0, 0, uint16_t(size.width()),
                                                 uint16_t(size.height()), ~0u),
                                nullptr),
            &std::free);
        ASSERT_TRUE(reply);
        const uint8_t* p = xcb_get_image_data(reply.get());
        for (int i = 0; i + 3 < xcb_get_image_data_length(reply.get()); i += 4)
            image.push_back(uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 1]) << 8 | p[i]);
        key(XKB_KEY_Escape);
    });
    EXPECT_EQ(ShowMessageBox(0, "A title long enough to need a second line in the box, so it wraps too", text.c_str()), 1);
    x11_->setModalHook(nullptr);

    ASSERT_EQ(image.size(), size_t(size.width() * size.height()));
    EXPECT_LE(size.height(), 560) << "the box keeps to its height";
    EXPECT_LE(area.right, size.width() - AlertPainter::kMargin) << "the text area lies inside the box";
    EXPECT_LE(area.bottom, buttonsTop);
    const int w = int(size.width());
    auto at = [&](int x, int y) { return image[size_t(y * w + x)]; };
    // Everything between the border and the text area, and between the text and the buttons, is background.
    int stray = 0;
    int ink = 0;
    for (int y = 2; y < int(buttonsTop) - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            const bool text = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            const bool badge = x < area.left && y < area.top + AlertPainter::kBadge + 1;
            if (text)
                ink += at(x, y) != 0xF0F0F0u;
            else if (!badge)
                stray += at(x, y) != 0xF0F0F0u;
        }
    }
    EXPECT_EQ(stray, 0) << "text drawn outside its area";
    EXPECT_GT(ink, 500) << "the text is shown";
    for (int x = int(area.right); x < w - 2; ++x)
        for (int y = 2; y < int(size.height()) - 2; y += 3)
            EXPECT_EQ(at(x, y), 0xF0F0F0u) << "right margin at " << x << "," << y;
}

TEST_F(X11Editor, ClosingTheEditorUnderAQuestionAnswersTheDefault)
{
    makePreset("Mine/Keep Me");
    selectPreset("Keep Me");
    uint32_t boxWindow = 0;
    runFromPresetMenu({XKB_KEY_d, XKB_KEY_e, XKB_KEY_l}, [&](X11AlertBox& box) {
        boxWindow = box.window();
        editor_->close(); // the host closes the window while the question is up
    });
    EXPECT_NE(boxWindow, 0u);
    EXPECT_TRUE(fs::exists(folder_ + "/Mine/Keep Me.fxPreset")) << "the default (Cancel) answered";
    EXPECT_EQ(editor_->getFrame(), nullptr);
    EXPECT_EQ(X11AlertPresenter::shared().openFrames(), 0u) << "the presenter left with the last window";
    sync();
    xcb_connection_t* c = test_->get();
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> gone(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, boxWindow), nullptr), &std::free);
    EXPECT_FALSE(gone) << "the box's window is destroyed";

    // Without a window the question answers its default, logged.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(showMessageBox_OK_CANCEL("Warning", "%s", "still there?"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("still there?"), std::string::npos);
}

// The 60 Hz tick count the editor's fades and the update check read, moved by the test with its loop clock.
std::atomic<uint32_t> gTestTicks{0};
uint32_t testTicks()
{
    return gTestTicks.load();
}

// With nothing to show, the run loop's ticks (the editor's idle, the update notifier's timer) send no
// request to the X server and allocate nothing; a change shows with the next tick. Both clocks are the
// test's: the loop's and the tick count move 16 ms (one 60 Hz tick) a step.
TEST_F(X11Editor, IdleTicksSendAndAllocateNothing)
{
    xcb_connection_t* c = x11_->connection().get();
    Platform::EventLoop& loop = Platform::GetCurrentEventLoop();
    Platform::ManualClock clock(loop.nowMs());
    loop.setClock(&clock);
    gTestTicks.store(Platform::TickCount());
    Platform::setTickSource(&testTicks);
    // Requests sent by our connection over some steps of the host's 16 ms run-loop timer, and allocations.
    auto ticks = [&](int n, size_t& allocations) {
        const unsigned first = xcb_no_operation(c).sequence;
        TestSupport::armAllocationCounter();
        for (int i = 0; i < n; ++i) {
            gTestTicks.fetch_add(1);
            loop.advance(16);
        }
        allocations = TestSupport::disarmAllocationCounter();
        return xcb_no_operation(c).sequence - first - 1;
    };
    // Settle: the first drawing, button fades and the update check's start (a second after opening); the
    // server's answers to the first drawing may come late on a loaded machine.
    size_t allocations = 0;
    int quiet = 0;
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return quiet == 100; },
                                       [&] { quiet = ticks(1, allocations) == 0 && allocations == 0 ? quiet + 1 : 0; }))
        << "the editor never came to rest";

    // Nothing may happen here, so nothing is awaited: a fixed 100 ticks of the test's clock.
    EXPECT_EQ(ticks(100, allocations), 0u) << "requests on idle ticks";
    EXPECT_EQ(allocations, 0u) << "allocations on idle ticks";

    // Something to show: the next ticks put it on screen.
    Zentil::ParameterProperty* range = plugin_->getParameterProperty("#FX#kPad1FX0_Range");
    ASSERT_NE(range, nullptr);
    range->setValue(0.3f);
    EXPECT_GT(ticks(3, allocations), 0u);
    Platform::setTickSource(nullptr);
    loop.setClock(nullptr);
}

} // namespace
