#pragma once
// The editor view a VST 3 host embeds: opens the plug-in's editor in the host's X11 window, relays keys and
// wheel, and drives the editor's events and redraws from the host's run loop (a file-descriptor handler and
// a timer taken from the plug frame); it owns no thread.
//
// Threads: the host's main (UI) thread only. The view holds one reference on its adapter; once the adapter
// is terminated the view is detached and never reaches the plug-in object again.

#include "adapters/vst3/Vst3EditorAccess.h"
#include "platform/vst3/CPluginView.h"

#include <memory>

class Zentil_VST3;

class Zentil_VST3_EditorView : public Steinberg::CPluginView,
                               public Steinberg::Linux::IEventHandler,
                               public Steinberg::Linux::ITimerHandler {
public:
    Zentil_VST3_EditorView(Zentil_VST3* adapter, std::unique_ptr<Vst3EditorAccess> editor);

    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override;
    Steinberg::uint32 release() override;

    Steinberg::tresult isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult removed() override;
    Steinberg::tresult onWheel(float distance) override;
    Steinberg::tresult onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult setFrame(Steinberg::IPlugFrame* frame) override;

    void onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    void onTimer() override;

    // Called by the adapter's terminate: close the editor, leave the run loop, and forget the plug-in object.
    void detachFromAdapter();
    bool isDetached() const { return !editor_; }
    // Whether the host's run loop calls the view's timer.
    bool ticks() const { return timerRegistered_; }

protected:
    ~Zentil_VST3_EditorView() override;

private:
    Steinberg::tresult relayKey(bool down, Steinberg::char16 key, Steinberg::int16 keyCode,
                                Steinberg::int16 modifiers);
    void joinRunLoop();
    void leaveRunLoop();
    void closeEditor();

    Zentil_VST3* adapter_;
    std::unique_ptr<Vst3EditorAccess> editor_;
    Steinberg::Linux::IRunLoop* runLoop_ = nullptr;
    bool handlerRegistered_ = false;
    bool timerRegistered_ = false;
};
