#pragma once
// Small fixtures for the view toolkit tests: an event log, recording views and containers, a slider
// control, a recording plug-in object and listener, and a fake clock that drives the event loop and the
// tick count together.

#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"
#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CControl.h"
#include "gui/views/CDirtyRectHelper.h"
#include "gui/views/CDragContainer.h"
#include "gui/views/CFrame.h"
#include "gui/views/CViewContainer.h"
#include "platform/eventloop/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ViewTest {

using namespace Ambri;

// Everything the fixtures saw, in order, as short texts ("down A 5,5 2").
struct Log {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    void clear() { lines.clear(); }
    // Lines that start with prefix.
    std::vector<std::string> with(const std::string& prefix) const;
    std::string joined() const;
};

std::string fmt(const CPoint& p);
std::string fmt(const CRect& r);

// A view that logs its input and drawing and answers as told; hooks run inside the handlers.
class RecordingView : public CView {
public:
    RecordingView(const std::string& name, const CRect& size, Log* log) : CView(size), name_(name), log_(log) {}
    ~RecordingView() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(AmbriKeyCode& key) override;
    long onKeyUp(AmbriKeyCode& key) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    void looseFocus() override;

    CMouseEventResult downAnswer = kMouseHandled;
    CMouseEventResult moveAnswer = kMouseNotHandled;
    bool wheelAnswer = true;
    long keyAnswer = kKeyNotHandled;
    bool dropAnswer = true;
    CColor color = kWhiteCColor;
    std::function<void()> onDown;
    std::function<void()> onKey;
    std::function<void()> onDestroyed;

private:
    std::string name_;
    Log* log_;
};

// A vertical slider: a press begins an edit and sets the value from the position (top 1, bottom 0),
// moves follow, the release ends the edit; it listens to its parameter.
class TestSlider : public CControl {
public:
    TestSlider(const CRect& size, CControlListener* listener, long tag, Zentil::ParameterProperty* parameter);
    TestSlider(const TestSlider& other) : CControl(other) {}
    ~TestSlider() override;

    void draw(CDrawContext* context) override;
    CView* newCopy() const override { return new TestSlider(*this); }
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    int draws = 0;

private:
    void track(const CPoint& where);
    bool dragging_ = false;
};

class RecordingListener : public CControlListener {
public:
    explicit RecordingListener(Log* log) : log_(log) {}
    void valueChanged(CControl* control) override;
    long controlModifierClicked(CControl* control, long buttons) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;

    long modifierAnswer = 0;
    // Runs inside the notification of that name ("begin", "value", "end").
    std::function<void(const std::string&, CControl*)> hook;

private:
    Log* log_;
};

// A plug-in object that logs the edit gestures the editor passes on.
class RecordingPlugin : public Zentil::ZentilOS {
public:
    explicit RecordingPlugin(Log* log) : Zentil::ZentilOS(nullptr), log_(log) {}
    void beginEdit(Zentil::ParameterProperty* p) override;
    void endEdit(Zentil::ParameterProperty* p) override;
    void performEdit(Zentil::ParameterProperty* p) override;
    using Zentil::ZentilOS::beginEdit;
    using Zentil::ZentilOS::endEdit;
    using Zentil::ZentilOS::performEdit;

private:
    Log* log_;
};

// A parameter 0..1 named "Level", default 0.25.
void setupLevel(Zentil::ParameterProperty& p, const char* name = "Level");

// Steps the process event loop with a manual clock; the 60 Hz tick count follows it.
class FakeTime {
public:
    FakeTime();
    ~FakeTime();
    FakeTime(const FakeTime&) = delete;
    FakeTime& operator=(const FakeTime&) = delete;
    // Moves time on (tick-aligned multiples of 50 ms keep the tick count exact), firing due timers.
    int advance(uint64_t ms);
    uint64_t now() const { return clock().nowMs(); }
    // Moves the tick count only, no timers.
    void jump(uint64_t ms) { clock().advance(ms); }
    // One clock for the whole test program, so timers left by one test are never due in the future.
    static Platform::ManualClock& clock();

private:
    Platform::EventLoopClock* previous_;
};

// An editor whose frame gets a background colour and whatever the test builds in prepeareGUI.
class TestEditor : public CAmbriselEditor {
public:
    TestEditor(Zentil::ZentilOS* plugin, int width, int height) : CAmbriselEditor(plugin) { setSize(width, height); }
    void prepeareGUI(CFrame* frame) override
    {
        frame->setBackgroundColor(MakeCColor(0, 0, 64, 255));
        if (build)
            build(frame);
    }
    CFrameHeadless* headless() const;

    std::function<void(CFrame*)> build;
};

// A 200 x 100 frame without an editor on the headless platform frame, released after the test.
struct FrameTestBase : ::testing::Test {
    Log log;
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
    void TearDown() override
    {
        frame->removeAll(true);
        frame->forget();
    }
    CFrameHeadless* headless() const { return dynamic_cast<CFrameHeadless*>(frame->getOSFrame()); }
};

// Pixel (x, y) of the last presented image as 0xRRGGBB; 0xFFFFFFFF when there is none.
uint32_t presentedPixel(CFrameHeadless* headless, int x, int y);

} // namespace ViewTest
