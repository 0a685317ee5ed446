#pragma once
// The host-independent editor object every format adapter drives: its rectangle, open inside a host's
// native parent view, close, keys, wheel and size. While open, the framework's idle list calls idle every
// 25 ms, which renders and presents the frame. Controls' edit gestures reach the plug-in object here.
//
// Threads: the host's user-interface thread for everything, except notifyProcessedSamples (the audio
// thread; the base does nothing) and isOpen (any thread; it reads an atomic). idle only tries the editor
// lock; close and the destructor wait for it.
//
// Closing stops everything that could still reach the views before they go: the idle-list entry is
// removed, the frame's modal view, focus and mouse capture are dropped (views close their open edit
// gestures and stop their timers when removed), then the views are released and the frame with them.

#include "SDKs/CORE/CriticalSection.h"
#include "gui/CRect.h"
#include "gui/views/ViewTypes.h"

#include <atomic>

namespace Zentil {
class ParameterProperty;
class ZentilOS;
}

namespace Ambri {

class CBitmap;
class CFrame;

class CAmbriselEditor {
public:
    explicit CAmbriselEditor(Zentil::ZentilOS* plugin);
    virtual ~CAmbriselEditor();
    CAmbriselEditor(const CAmbriselEditor&) = delete;
    CAmbriselEditor& operator=(const CAmbriselEditor&) = delete;

    virtual void setParameter(int, float) {}
    // Points rect at the editor's own copy of its rectangle times the zoom; valid until the next call.
    virtual bool getRect(CRect** rect);
    // Builds the frame inside hostWindow, lets the derived editor fill it, renders once, then registers
    // with the idle list. Opening an open editor closes it first.
    virtual bool open(void* hostWindow);
    virtual void close();
    virtual void idle();
    // The host's redraw request; null draws the whole frame.
    virtual void draw(CRect* rect);
    virtual bool onKeyDown(AmbriKeyCode& key);
    virtual bool onKeyUp(AmbriKeyCode& key);
    // At the last mouse position the frame recorded, with its buttons.
    virtual bool onWheel(float distance);
    virtual void onIdle() {}
    virtual void notifyProcessedSamples(long, float) {}
    virtual void beginEdit(Zentil::ParameterProperty* parameter);
    virtual void endEdit(Zentil::ParameterProperty* parameter);
    virtual void performEdit(Zentil::ParameterProperty* parameter);
    virtual bool setSize(int width, int height);
    virtual void prepeareGUI(CFrame*) {}
    virtual void setBackground(CBitmap* background);
    virtual CFrame* getNewCreateFrame(const CRect& rect, void* hostWindow, CAmbriselEditor* editor);
    virtual bool isOpen() const { return hostWindow_.load(std::memory_order_acquire) != nullptr; }

    float getEffectTempo() const;
    void convertWorldToPlugin(CPoint& point) const;
    void convertPluginToWorld(CPoint& point) const;
    CRect convertPluginToWorld(CRect& rect) const;

    CFrame* getFrame() const { return frame_; }
    Zentil::ZentilOS* getPlugin() const { return plugin_; }
    const CRect& getBaseRect() const { return rect_; }
    double getZoom() const { return zoom_; }
    // Written by the format adapters; nothing in the toolkit reads it.
    void setHostViewFlag(bool flag) { hostViewFlag_ = flag; }
    bool getHostViewFlag() const { return hostViewFlag_; }

protected:
    CRect scaledRect_;
    CRect rect_;
    CFrame* frame_ = nullptr;
    std::atomic<void*> hostWindow_{nullptr};
    Zentil::ZentilOS* plugin_;
    Core::Threads::CriticalSection lock_;
    bool hostViewFlag_ = true;
    double zoom_ = 1.0;
};

} // namespace Ambri
