#pragma once
// Base of every view that carries a value: the value model, the listener, the tag, the parameter binding,
// the edit gestures that travel through the frame and the editor to the host, the read-out line and the
// reset-to-default gesture. draw and newCopy stay with the concrete controls.
//
// Threads: user-interface thread, except parameterChanged and setValueFromAnyThread, which run on
// whichever thread set the parameter (the audio thread included): they only store the value (atomic)
// and mark the control with CView::markDirtyFromAnyThread; they never draw, invalidate, lock or
// allocate. Concrete controls follow the same rule in their own parameterChanged.
//
// Edit pairing: every beginEdit() the control sends is matched by exactly one endEdit(), also when the
// gesture is cut short: endOpenEdit() closes an open gesture, and removal from the frame, a second button
// and destruction call it. A value from the host (parameterChanged) does not override a drag in progress.

#include "framework/params/ParameterChangeListener.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CView.h"

#include <atomic>
#include <cstddef>

namespace Zentil {
class ParameterProperty;
}

namespace Ambri {

class CControl : public CView, public Zentil::ParameterChangeListener {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);
    CControl(const CControl& other);
    ~CControl() override;

    void draw(CDrawContext* context) override = 0;
    bool isDirty() const override;
    void setDirty(bool dirty = true) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override = 0;
    // Closes an open edit gesture before the control leaves its frame.
    bool removed(CView* parent) override;
    // Applies visibility and enabling that a parameter changed on another thread, then setDirty(true); when
    // the frame's read-out line still shows this control's text, it shows the parameter's new value.
    void applyDirtyFromAnyThread() override;

    virtual void doIdleStuff() {}
    virtual void setValue(float value) { value_.store(value, std::memory_order_relaxed); }
    virtual float getValue() const { return static_cast<float>(value_.load(std::memory_order_relaxed)); }
    virtual void setMin(float value) { min_ = value; }
    virtual float getMin() const { return min_; }
    virtual void setMax(float value) { max_ = value; }
    virtual float getMax() const { return max_; }
    virtual void setOldValue(float value) { oldValue_.store(value, std::memory_order_relaxed); }
    virtual float getOldValue() const { return oldValue_.load(std::memory_order_relaxed); }
    virtual void setDefaultValue(float value) { defaultValue_ = value; }
    virtual float getDefaultValue() const;
    virtual void bounceValue();
    // The reset gesture: middle button (4) or left with Command (0x22) exactly.
    virtual bool checkDefaultValue(long buttons);
    virtual void setTag(long tag) { tag_ = tag; }
    virtual long getTag() const { return static_cast<long>(tag_); }
    virtual void beginEdit();
    virtual void endEdit();
    virtual void performEdit();
    virtual void beginEdit(Zentil::ParameterProperty* parameter);
    virtual void endEdit(Zentil::ParameterProperty* parameter);
    virtual void performEdit(Zentil::ParameterProperty* parameter);
    virtual CControlListener* getListener() const { return listener_; }
    virtual void setListener(CControlListener* listener) { listener_ = listener; }
    virtual void setBackOffset(CPoint& offset) { backOffset_ = offset; }
    virtual void copyBackOffset();
    virtual void setWheelInc(float increment) { wheelInc_ = increment; }
    virtual float getWheelInc() const { return wheelInc_; }
    virtual void setAttachedProperty(Zentil::ParameterProperty* parameter);
    virtual Zentil::ParameterProperty* getAttachedProperty() const { return attachedProperty_; }
    void parameterChanged(Zentil::ParameterProperty* parameter) override;
    virtual void setReadoutProperty(Zentil::ParameterProperty* parameter) { readoutProperty_ = parameter; }
    virtual void updateReadout();
    // When the frame's read-out line still shows this control's text, it shows the parameter's value now
    // (a load or the host changed it); the line another view wrote since, or a drag's, is left alone.
    void refreshShownReadout();
    virtual void setVisibleProperty(Zentil::ParameterProperty* parameter);

    // Any thread: stores a value that came from the parameter and marks the control for the next idle.
    // Ignored while the user drags the control.
    void setValueFromAnyThread(float value);
    // True between beginEdit() and its endEdit(); any thread.
    bool isEditing() const { return editDepth_.load(std::memory_order_acquire) > 0; }
    // Sends the endEdit() of an open gesture; nothing when none is open.
    void endOpenEdit();
    const CPoint& getBackOffset() const { return backOffset_; }
    const char* getReadoutText() const { return readoutText_; }
    Zentil::ParameterProperty* getVisibleProperty() const { return visibleProperty_; }
    Zentil::ParameterProperty* getEnabledProperty() const { return enabledProperty_; }
    void setEnabledProperty(Zentil::ParameterProperty* parameter);

protected:
    CControlListener* listener_;
    int64_t tag_;
    std::atomic<float> oldValue_{-1.0f};
    float defaultValue_ = 0.5f;
    std::atomic<double> value_{0.0};
    float min_ = 0.0f;
    float max_ = 1.0f;
    float wheelInc_ = 0.1f;
    CPoint backOffset_;
    static constexpr size_t kReadoutSize = 128;
    char readoutText_[kReadoutSize] = {};
    Zentil::ParameterProperty* readoutProperty_ = nullptr;
    Zentil::ParameterProperty* visibleProperty_ = nullptr;
    Zentil::ParameterProperty* enabledProperty_ = nullptr;
    Zentil::ParameterProperty* attachedProperty_ = nullptr;

private:
    void applyPendingProperties();
    // The read-out text of the attached parameter's current value (empty without one).
    void renderReadout(char (&out)[kReadoutSize]) const;
    void listenTo(Zentil::ParameterProperty*& slot, Zentil::ParameterProperty* parameter);

    // Gestures begun and not yet ended; only the outermost pair reaches the frame and the listener.
    std::atomic<int> editDepth_{0};
    // Visibility and enabling from the visible and enabled parameters: -1 none, else 0 or 1.
    std::atomic<int> pendingVisible_{-1};
    std::atomic<int> pendingEnabled_{-1};
    // The parameter the open gesture was begun on, so its end goes to the same one.
    Zentil::ParameterProperty* editProperty_ = nullptr;
    // Which side heard the begin of the open gesture; only those hear its end.
    bool hostBegun_ = false;
    bool listenerBegun_ = false;
};

} // namespace Ambri
