/*
 * Implements the test helpers: log filtering and joining, and point and rect text that the checks
 * compare. RecordingView handlers append one line per event and return the answer fields, running
 * hooks after logging. TestSlider maps a vertical position to a 0..1 value and reports edits to
 * its listener and parameter. The recording listener and plug-in log their notifications, and
 * setupLevel builds a parameter. FakeTime points both the event loop clock and the tick source at
 * one shared manual clock.
 */
#include "ViewTestSupport.h"

#include "gui/drawing/CDrawContext.h"
#include "platform/ticks/TickCount.h"

#include <sstream>

namespace ViewTest {

// compare(0, n, prefix) matches only lines that start with prefix. A shorter line never matches,
// and an empty prefix returns every line.
std::vector<std::string> Log::with(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

// Lines are joined with "; ", and an empty log gives an empty string.
std::string Log::joined() const
{
    std::string s;
    for (const auto& l : lines)
        s += (s.empty() ? "" : "; ") + l;
    return s;
}

// Default stream formatting prints whole coordinates without decimals ("10,10"), the form the
// expected strings use.
std::string fmt(const CPoint& p)
{
    std::ostringstream o;
    o << p.x << "," << p.y;
    return o.str();
}

std::string fmt(const CRect& r)
{
    std::ostringstream o;
    o << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return o.str();
}

RecordingView::~RecordingView()
{
    if (onDestroyed)
        onDestroyed();
}

void RecordingView::draw(CDrawContext* context)
{
    // The clip in frame pixels, as the renderer sees it.
    log_->add("draw " + name_ + " " + fmt(context->getClipRect()));
    context->setFillColor(color);
    context->drawRect(size_, kDrawFilled);
    // Clearing the dirty flag after drawing stops the next idle from redrawing this view unasked.
    setDirty(false);
}

CMouseEventResult RecordingView::onMouseDown(CPoint& where, const long& buttons)
{
    // The line is added before the hook runs, so a hook that removes this view still leaves its
    // press logged.
    log_->add("down " + name_ + " " + fmt(where) + " " + std::to_string(buttons));
    if (onDown)
        onDown();
    return downAnswer;
}

CMouseEventResult RecordingView::onMouseUp(CPoint& where, const long& buttons)
{
    log_->add("up " + name_ + " " + fmt(where) + " " + std::to_string(buttons));
    // Releases are always reported as handled, whatever downAnswer says.
    return kMouseHandled;
}

CMouseEventResult RecordingView::onMouseMoved(CPoint& where, const long& buttons)
{
    log_->add("moved " + name_ + " " + fmt(where) + " " + std::to_string(buttons));
    return moveAnswer;
}

CMouseEventResult RecordingView::onMouseEntered(CPoint& where, const long&)
{
    log_->add("entered " + name_ + " " + fmt(where));
    return kMouseHandled;
}

CMouseEventResult RecordingView::onMouseExited(CPoint& where, const long&)
{
    log_->add("exited " + name_ + " " + fmt(where));
    return kMouseHandled;
}

bool RecordingView::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    std::ostringstream o;
    // The distance goes through the stream, so a negative wheel turn prints as "-1".
    o << "wheel " << name_ << " " << fmt(where) << " " << distance << " " << buttons;
    log_->add(o.str());
    return wheelAnswer;
}

long RecordingView::onKeyDown(AmbriKeyCode& key)
{
    // The character, virtual key and modifier are logged as numbers; the onKey hook runs after
    // logging.
    log_->add("key " + name_ + " " + std::to_string(key.character) + " " + std::to_string(key.virt) + " " +
              std::to_string(key.modifier));
    if (onKey)
        onKey();
    return keyAnswer;
}

long RecordingView::onKeyUp(AmbriKeyCode& key)
{
    log_->add("keyup " + name_ + " " + std::to_string(key.character));
    return keyAnswer;
}

bool RecordingView::onDrop(CDragContainer*, const CPoint& where)
{
    log_->add("drop " + name_ + " " + fmt(where));
    return dropAnswer;
}

void RecordingView::onDragEnter(CDragContainer*, const CPoint& where)
{
    log_->add("dragenter " + name_ + " " + fmt(where));
}

void RecordingView::onDragLeave(CDragContainer*, const CPoint& where)
{
    log_->add("dragleave " + name_ + " " + fmt(where));
}

void RecordingView::onDragMove(CDragContainer*, const CPoint& where)
{
    log_->add("dragmove " + name_ + " " + fmt(where));
}

void RecordingView::looseFocus()
{
    log_->add("loosefocus " + name_);
}

// A slider given a parameter attaches it and listens to it, so parameter changes come back through
// parameterChanged.
TestSlider::TestSlider(const CRect& size, CControlListener* listener, long tag, Zentil::ParameterProperty* parameter)
    : CControl(size, listener, tag, nullptr)
{
    if (parameter) {
        setAttachedProperty(parameter);
        parameter->AddListener(this, false);
    }
}

TestSlider::~TestSlider()
{
    // Unregistering stops the parameter from notifying a slider that no longer exists.
    if (attachedProperty_)
        attachedProperty_->ForgetListener(this);
}

void TestSlider::draw(CDrawContext* context)
{
    ++draws;
    // Black track, white fill from the bottom up to the value.
    context->setFillColor(kBlackCColor);
    context->drawRect(size_, kDrawFilled);
    CRect fill = size_;
    // The fill's top rises from the bottom by value times height; for a 0..50 rect at value 0.25
    // the top is 37.5.
    fill.top = size_.bottom - getValue() * size_.height();
    context->setFillColor(kWhiteCColor);
    context->drawRect(fill, kDrawFilled);
    setDirty(false);
}

void TestSlider::track(const CPoint& where)
{
    // The value counts up from the bottom: in a 0..50 rect y = 10 gives 0.8. Points below the
    // bottom go negative and clamp to 0, points above the top clamp to 1.
    float v = static_cast<float>((size_.bottom - where.y) / size_.height());
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    setValue(v);
    // The same normalized value goes to the attached parameter, then performEdit and the
    // listener's valueChanged follow.
    if (attachedProperty_)
        attachedProperty_->setValue_Normalized(v);
    performEdit();
    if (listener_)
        listener_->valueChanged(this);
    setDirty(true);
}

CMouseEventResult TestSlider::onMouseDown(CPoint& where, const long& buttons)
{
    // When checkDefaultValue takes the press, it is answered without tracking and no edit begins.
    if (checkDefaultValue(buttons))
        return kMouseHandledNoTracking;
    if (!(buttons & kButtonLeft))
        return kMouseNotHandled;
    // remember and forget bracket beginEdit and track, the steps that call out to the listener and
    // the parameter.
    remember();
    dragging_ = true;
    beginEdit();
    track(where);
    forget();
    return kMouseHandled;
}

CMouseEventResult TestSlider::onMouseMoved(CPoint& where, const long& buttons)
{
    // Outside a drag, moves go to CControl's handling.
    if (!dragging_)
        return CControl::onMouseMoved(where, buttons);
    track(where);
    return kMouseHandled;
}

CMouseEventResult TestSlider::onMouseUp(CPoint&, const long&)
{
    // Only a release that ends a drag calls endEdit; any release is answered as handled.
    if (dragging_) {
        dragging_ = false;
        endEdit();
    }
    return kMouseHandled;
}

void TestSlider::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (parameter == attachedProperty_) {
        // Changes from the attached parameter set the value through setValueFromAnyThread; other
        // parameters fall through to CControl.
        setValueFromAnyThread(parameter->getCurrentValue_normalized());
        return;
    }
    CControl::parameterChanged(parameter);
}

void RecordingListener::valueChanged(CControl* control)
{
    log_->add("listener value " + std::to_string(control->getTag()));
    if (hook)
        hook("value", control);
}

long RecordingListener::controlModifierClicked(CControl* control, long buttons)
{
    log_->add("listener modifier " + std::to_string(control->getTag()) + " " + std::to_string(buttons));
    // In the routing tests, a nonzero modifierAnswer keeps a shift-press from reaching the slider.
    return modifierAnswer;
}

void RecordingListener::controlBeginEdit(CControl* control)
{
    log_->add("listener begin " + std::to_string(control->getTag()));
    if (hook)
        hook("begin", control);
}

void RecordingListener::controlEndEdit(CControl* control)
{
    log_->add("listener end " + std::to_string(control->getTag()));
    if (hook)
        hook("end", control);
}

void RecordingPlugin::beginEdit(Zentil::ParameterProperty* p)
{
    // Each host call logs the parameter's long name, set by setupLevel.
    log_->add(std::string("host begin ") + p->getParamLongName());
}

void RecordingPlugin::endEdit(Zentil::ParameterProperty* p)
{
    log_->add(std::string("host end ") + p->getParamLongName());
}

void RecordingPlugin::performEdit(Zentil::ParameterProperty* p)
{
    log_->add(std::string("host perform ") + p->getParamLongName());
}

void setupLevel(Zentil::ParameterProperty& p, const char* name)
{
    // name fills both name fields of the setup row.
    const Zentil::ParameterPropertySetup row{"L", name, name, 0.0f, 1.0f, 0.0f, 0.25f, true, 0.0f,
                                             Zentil::kUnitNumber, 1};
    p.setup(&row);
}

namespace {
uint32_t fakeTicks()
{
    // Turns clock milliseconds into a 60-per-second count with integer division: 50 ms is exactly
    // 3 ticks, while 10 ms truncates.
    return static_cast<uint32_t>(FakeTime::clock().nowMs() * 60 / 1000);
}
} // namespace

Platform::ManualClock& FakeTime::clock()
{
    // One clock for the whole program, starting at 1000 * 1000 ms and never reset.
    static Platform::ManualClock shared(1000 * 1000);
    return shared;
}

FakeTime::FakeTime()
{
    // Tick-aligned start: multiples of 50 ms are whole ticks.
    const uint64_t now = clock().nowMs();
    // Rounds up to a multiple of 50. For example, 1000030 becomes 1000050, and a time already on a
    // multiple is left as it is.
    clock().set(now + (50 - now % 50) % 50);
    Platform::setTickSource(&fakeTicks);
    // The event loop's previous clock is saved so the destructor can put it back.
    previous_ = Platform::GetCurrentEventLoop().getClock();
    Platform::GetCurrentEventLoop().setClock(&clock());
}

FakeTime::~FakeTime()
{
    Platform::GetCurrentEventLoop().setClock(previous_);
    Platform::setTickSource(nullptr);
}

int FakeTime::advance(uint64_t ms)
{
    // Runs the event loop's timers for ms milliseconds of the manual clock and returns the loop's
    // own result.
    return Platform::GetCurrentEventLoop().advance(ms);
}

CFrameHeadless* TestEditor::headless() const
{
    // Null when the editor has no frame open.
    return frame_ ? dynamic_cast<CFrameHeadless*>(frame_->getOSFrame()) : nullptr;
}

uint32_t presentedPixel(CFrameHeadless* headless, int x, int y)
{
    const Platform::PresentedImage* image = headless ? headless->presentSink().last() : nullptr;
    // Without an image, or for a point outside it, the result is 0xFFFFFFFF.
    if (!image || x < 0 || y < 0 || static_cast<uint32_t>(x) >= image->width || static_cast<uint32_t>(y) >= image->height)
        return 0xFFFFFFFFu;
    // Four bytes per pixel in row order: in a 200-wide image, pixel (3,1) starts at (200 + 3) * 4
    // = 812.
    const uint8_t* p = image->bgrx.data() + (static_cast<size_t>(y) * image->width + static_cast<size_t>(x)) * 4;
    // The bytes are stored blue, green, red, so byte 2 becomes the top byte of the 0xRRGGBB
    // result.
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

} // namespace ViewTest
