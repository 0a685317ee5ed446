/*
 * An editor view holds one adapter reference from construction to destruction and sits in the
 * adapter's open-view list meanwhile. attached opens the editor in the parent window and then
 * joins the host's run loop, found through the plug frame, with a descriptor handler and a timer.
 * setFrame joins again when a frame arrives late or changes. closeEditor leaves the run loop
 * before closing, and detachFromAdapter also drops the editor, so every later handler returns
 * early.
 */
#include "adapters/vst3/Zentil_VST3_EditorView.h"

#include "adapters/vst3/Zentil_VST3.h"

#include <cstring>

using namespace Steinberg;

Zentil_VST3_EditorView::Zentil_VST3_EditorView(Zentil_VST3* adapter, std::unique_ptr<Vst3EditorAccess> editor)
    : adapter_(adapter), editor_(std::move(editor))
{
    // Balanced by release in the destructor, so the adapter outlives every view the host still
    // holds.
    adapter_->addRef();
    if (editor_) {
        int width = 0;
        int height = 0;
        editor_->getSize(width, height);
        rect_ = ViewRect{0, 0, width, height};
    }
    adapter_->addOpenView(this);
}

Zentil_VST3_EditorView::~Zentil_VST3_EditorView()
{
    // A host that released the view without removing it first.
    closeEditor();
    // release comes last because it may drop the final reference to the adapter.
    adapter_->removeOpenView(this);
    adapter_->release();
}

tresult Zentil_VST3_EditorView::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // The run-loop handler interfaces are answered here; anything else falls to the base view.
    if (vst3Offer<Linux::IEventHandler>(iid, obj, this) || vst3Offer<Linux::ITimerHandler>(iid, obj, this))
        return kResultOk;
    return CPluginView::queryInterface(iid, obj);
}

uint32 Zentil_VST3_EditorView::addRef()
{
    return CPluginView::addRef();
}

uint32 Zentil_VST3_EditorView::release()
{
    return CPluginView::release();
}

tresult Zentil_VST3_EditorView::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultOk : kResultFalse;
}

tresult Zentil_VST3_EditorView::attached(void* parent, FIDString type)
{
    try {
        if (!editor_ || !parent || isPlatformTypeSupported(type) != kResultOk)
            return kResultFalse;
        // A second attach without removed closes the open editor first, so it is never opened
        // twice.
        if (editor_->isOpen())
            closeEditor();
        if (!editor_->open(parent))
            return kResultFalse;
        // joinRunLoop returns early unless the editor is open and a frame is set; a frame handed
        // over later joins through setFrame.
        joinRunLoop();
        return CPluginView::attached(parent, type);
    } catch (...) {
        return kInternalError;
    }
}

// Events and redraws come from the host's run loop; without one the editor only draws when asked.
void Zentil_VST3_EditorView::joinRunLoop()
{
    if (runLoop_ || !plugFrame_ || !editor_ || !editor_->isOpen())
        return;
    void* face = nullptr;
    // Without an IRunLoop nothing is registered and ticks() stays false.
    if (plugFrame_->queryInterface(Linux::IRunLoop::iid.bytes, &face) != kResultOk || !face)
        return;
    runLoop_ = static_cast<Linux::IRunLoop*>(face);
    const int fd = editor_->getEventDescriptor();
    // A negative descriptor means no handler, but the timer is still registered.
    if (fd >= 0)
        handlerRegistered_ = runLoop_->registerEventHandler(this, fd) == kResultOk;
    timerRegistered_ = runLoop_->registerTimer(this, editor_->getTimerMilliseconds()) == kResultOk;
}

tresult Zentil_VST3_EditorView::setFrame(IPlugFrame* frame)
{
    // A host that hands its frame only after attaching still drives the editor.
    if (frame != plugFrame_)
        leaveRunLoop();
    CPluginView::setFrame(frame);
    joinRunLoop();
    return kResultOk;
}

void Zentil_VST3_EditorView::leaveRunLoop()
{
    if (!runLoop_)
        return;
    if (handlerRegistered_)
        runLoop_->unregisterEventHandler(this);
    if (timerRegistered_)
        runLoop_->unregisterTimer(this);
    handlerRegistered_ = timerRegistered_ = false;
    // Balances the reference queryInterface handed out.
    runLoop_->release();
    runLoop_ = nullptr;
}

void Zentil_VST3_EditorView::closeEditor()
{
    // Unregistering first stops events and ticks from reaching an editor that is closing.
    leaveRunLoop();
    if (editor_ && editor_->isOpen())
        editor_->close();
}

tresult Zentil_VST3_EditorView::removed()
{
    try {
        closeEditor();
        return CPluginView::removed();
    } catch (...) {
        return kInternalError;
    }
}

void Zentil_VST3_EditorView::detachFromAdapter()
{
    closeEditor();
    // After the reset isDetached is true, and each handler's editor_ check returns before anything
    // touches the plug-in object.
    editor_.reset();
}

tresult Zentil_VST3_EditorView::onWheel(float distance)
{
    try {
        return editor_ && editor_->onWheel(distance) ? kResultOk : kResultFalse;
    } catch (...) {
        return kInternalError;
    }
}

tresult Zentil_VST3_EditorView::relayKey(bool down, char16 key, int16 keyCode, int16 modifiers)
{
    try {
        if (!editor_ || !editor_->isOpen())
            return kResultFalse;
        const Vst3KeyRecord record = translateVst3Key(key, keyCode, modifiers);
        // Only an editor answer of 1 counts as handled; any other value reports the key as not
        // handled.
        return (down ? editor_->onKeyDown(record) : editor_->onKeyUp(record)) == 1 ? kResultOk : kResultFalse;
    } catch (...) {
        return kInternalError;
    }
}

tresult Zentil_VST3_EditorView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    return relayKey(true, key, keyCode, modifiers);
}

tresult Zentil_VST3_EditorView::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    return relayKey(false, key, keyCode, modifiers);
}

tresult Zentil_VST3_EditorView::onSize(ViewRect* newSize)
{
    return CPluginView::onSize(newSize);
}

void Zentil_VST3_EditorView::onFDIsSet(Linux::FileDescriptor)
{
    if (editor_ && editor_->isOpen())
        editor_->onDescriptorReady();
}

void Zentil_VST3_EditorView::onTimer()
{
    if (!editor_ || !editor_->isOpen())
        return;
    // Owed restarts reach the host only through this tick, so they wait for a view whose editor is
    // open.
    adapter_->sendOwedRestart();
    editor_->onTimer();
}
