#pragma once
// An open editor on the headless frame for control tests: injected mouse, wheel and keys, scripted menu
// choices and text fields, a log of the edit gestures that reach the editor, and a recording listener.

#include "framework/params/ParameterProperty.h"
#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CControl.h"
#include "gui/views/CFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ControlTest {

// Gesture words as the editor received them: "begin X", "perform X=v", "end X" (X the parameter's ID).
class LoggingEditor : public Ambri::CAmbriselEditor {
public:
    LoggingEditor() : Ambri::CAmbriselEditor(nullptr) {}
    void beginEdit(Zentil::ParameterProperty* p) override;
    void endEdit(Zentil::ParameterProperty* p) override;
    void performEdit(Zentil::ParameterProperty* p) override;
    Ambri::CFrame* getNewCreateFrame(const Ambri::CRect& rect, void* host, Ambri::CAmbriselEditor* editor) override;

    std::vector<std::string> log;
    // Every text the frame's read-out line was given, in order.
    std::vector<std::string> readouts;
    float tempo = 120;
};

// Every begin is closed by one end of the same parameter, a parameter's gesture never opens twice and
// nothing is performed outside its parameter's gesture.
::testing::AssertionResult closedGestures(const std::vector<std::string>& log);

class RecordingListener : public CControlListener {
public:
    void valueChanged(Ambri::CControl* c) override;
    void controlBeginEdit(Ambri::CControl*) override { log.push_back("controlBegin"); }
    void controlEndEdit(Ambri::CControl*) override { log.push_back("controlEnd"); }
    std::vector<std::string> log;
    std::vector<float> values;
};

class Harness {
public:
    Harness(int width = 200, int height = 150);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Takes over the caller's reference.
    void add(Ambri::CView* view);
    Ambri::CMouseEventResult down(double x, double y, long buttons);
    Ambri::CMouseEventResult move(double x, double y, long buttons);
    Ambri::CMouseEventResult up(double x, double y, long buttons);
    bool wheel(double x, double y, float dy, long buttons = 0);
    bool key(unsigned char virt, unsigned char modifier = 0);
    void idle() { editor.idle(); }
    const uint8_t* pixels() const;
    int stride() const;

    LoggingEditor editor;
    Ambri::CFrame* frame = nullptr;
    Ambri::CFrameHeadless* headless = nullptr;
    int width;
    int height;
};

// A parameter with an ID, a range, a unit and a value.
void setUp(Zentil::ParameterProperty& p, const char* id, Zentil::ParameterUnitType unit, float minimum,
           float maximum, float value, float defaultValue = 0);

} // namespace ControlTest
