/*
 * Declares the editor-view interfaces. The host asks isPlatformTypeSupported, then calls attached
 * with a native parent window, drives size, focus, wheel and key calls, and ends with removed. The
 * view asks its IPlugFrame, given through setFrame, to resize it. On Linux, IRunLoop lets the
 * plug-in register file descriptors and timers so that the host calls back onFDIsSet and onTimer
 * on its own loop.
 */
#pragma once
// The editor view a host embeds, its frame, and the Linux run loop through which the host drives the view's
// file descriptors and timers. Everything runs on the host's main (UI) thread.

#include "platform/vst3/FUnknown.h"

namespace Steinberg {

// The platform type string passed to isPlatformTypeSupported and attached when the parent is an
// X11 window id.
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Edges in pixels; width and height come from subtracting opposite edges, e.g. left 10 and right
// 410 give 400.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};

// Single bits combined in the modifiers argument of onKeyDown and onKeyUp, e.g. Shift with Control
// gives 9.
enum KeyModifier : int16 {
    kShiftKey = 1 << 0,
    kAlternateKey = 1 << 1,
    kCommandKey = 1 << 2,
    kControlKey = 1 << 3,
};

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    // The host passes the new rectangle after it has resized the parent; getSize reports the size
    // the view wants.
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    // May change rect in place to the nearest size the view accepts.
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
    // Called by the view on the frame given through setFrame to ask the host for a new size.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
    ~IPlugFrame() = default;
};

namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown {
public:
    // Called back with a descriptor registered through registerEventHandler when it becomes ready.
    virtual void onFDIsSet(FileDescriptor fd) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    virtual void onTimer() = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    // The interval is in milliseconds; each registration should be ended with unregisterTimer
    // before the handler goes away.
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
    ~IRunLoop() = default;
};

} // namespace Linux
} // namespace Steinberg
