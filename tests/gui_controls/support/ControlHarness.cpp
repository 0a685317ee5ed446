/*
 * Support for the control tests: a logging editor whose frames report the editor's tempo and
 * record readout text, and which writes each begin, perform and end of a parameter gesture into a
 * word log. closedGestures checks that log for properly paired gestures. Harness opens the editor,
 * finds its headless platform frame and forwards synthetic mouse, wheel and key input to it, and
 * exposes the offscreen pixels. setUp fills in a parameter's identity, unit, range, default and
 * value.
 */
#include "ControlHarness.h"

#include "gui/drawing/CMACBitmap.h"

#include <cstdio>
#include <set>

namespace ControlTest {

namespace {
class TempoFrame : public Ambri::CFrame {
public:
    TempoFrame(const Ambri::CRect& size, void* host, LoggingEditor* editor)
        : Ambri::CFrame(size, host, editor), editor_(editor)
    {
    }
    float getEffectTempo() override { return editor_->tempo; }
    // A null readout is recorded as an empty string.
    void setDataReadOutText(const char* text) override { editor_->readouts.emplace_back(text ? text : ""); }

private:
    LoggingEditor* editor_;
};

std::string idOf(Zentil::ParameterProperty* p)
{
    return p ? p->getID() : "null";
}
} // namespace

void LoggingEditor::beginEdit(Zentil::ParameterProperty* p)
{
    log.push_back("begin " + idOf(p));
}

void LoggingEditor::endEdit(Zentil::ParameterProperty* p)
{
    log.push_back("end " + idOf(p));
}

void LoggingEditor::performEdit(Zentil::ParameterProperty* p)
{
    char value[64];
    // %g gives words like "perform Q=3" and "perform L=750", matching the tests' expected logs; a
    // null parameter logs 0.
    std::snprintf(value, sizeof value, "%g", p ? static_cast<double>(p->getCurrentValue()) : 0.0);
    log.push_back("perform " + idOf(p) + "=" + value);
}

// Every frame the editor creates is a TempoFrame tied to this editor.
Ambri::CFrame* LoggingEditor::getNewCreateFrame(const Ambri::CRect& rect, void* host, Ambri::CAmbriselEditor*)
{
    return new TempoFrame(rect, host, this);
}

::testing::AssertionResult closedGestures(const std::vector<std::string>& log)
{
    // Tracks the ids with an open gesture. A second begin for an open id, an end or perform for an
    // id that is not open, or an id left open at the end fails; gestures on different ids may
    // nest, as in begin Q, begin S.
    std::set<std::string> open;
    for (size_t i = 0; i < log.size(); ++i) {
        const std::string& w = log[i];
        if (w.rfind("begin ", 0) == 0) {
            if (!open.insert(w.substr(6)).second)
                return ::testing::AssertionFailure() << "second begin of an open gesture at " << i;
        } else if (w.rfind("end ", 0) == 0) {
            if (open.erase(w.substr(4)) == 0)
                return ::testing::AssertionFailure() << "end without its begin at " << i;
        } else if (w.rfind("perform ", 0) == 0) {
            // The id is the text between "perform " and the '='.
            const std::string id = w.substr(8, w.find('=') - 8);
            if (!open.count(id))
                return ::testing::AssertionFailure() << "perform outside its gesture at " << i;
        }
    }
    if (!open.empty())
        return ::testing::AssertionFailure() << "gesture left open: " << *open.begin();
    return ::testing::AssertionSuccess();
}

void RecordingListener::valueChanged(Ambri::CControl* c)
{
    log.push_back("value");
    values.push_back(c->getValue());
}

Harness::Harness(int w, int h) : width(w), height(h)
{
    editor.setSize(w, h);
    editor.open(nullptr);
    frame = editor.getFrame();
    // Stays null when no frame exists or its platform frame is not the headless one.
    headless = frame ? dynamic_cast<Ambri::CFrameHeadless*>(frame->getOSFrame()) : nullptr;
}

Harness::~Harness()
{
    editor.close();
}

void Harness::add(Ambri::CView* view)
{
    frame->addView(view);
}

Ambri::CMouseEventResult Harness::down(double x, double y, long buttons)
{
    return headless->deliverMouseDown(Ambri::CPoint(x, y), buttons);
}

Ambri::CMouseEventResult Harness::move(double x, double y, long buttons)
{
    return headless->deliverMouseMoved(Ambri::CPoint(x, y), buttons);
}

Ambri::CMouseEventResult Harness::up(double x, double y, long buttons)
{
    return headless->deliverMouseUp(Ambri::CPoint(x, y), buttons);
}

bool Harness::wheel(double x, double y, float dy, long buttons)
{
    return headless->deliverWheel(Ambri::CPoint(x, y), 0, dy, buttons);
}

bool Harness::key(unsigned char virt, unsigned char modifier)
{
    Ambri::AmbriKeyCode k;
    k.virt = virt;
    k.modifier = modifier;
    return headless->deliverKeyDown(k);
}

const uint8_t* Harness::pixels() const
{
    return static_cast<const uint8_t*>(frame->getOffscreenBitmap()->getPixelPtr());
}

int Harness::stride() const
{
    return frame->getOffscreenBitmap()->getStride();
}

// The id serves as both the ID and the long name.
void setUp(Zentil::ParameterProperty& p, const char* id, Zentil::ParameterUnitType unit, float minimum, float maximum,
           float value, float defaultValue)
{
    p.setID(id);
    p.setParamLongName(id);
    p.setUnitType(unit);
    p.setMin(minimum);
    p.setMax(maximum);
    p.setDefaultValue(defaultValue);
    p.setValue(value);
}

} // namespace ControlTest
