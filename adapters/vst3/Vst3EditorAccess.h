#pragma once
// What the VST 3 view needs of the plug-in object's editor: its size, opening it in the host's window,
// closing it, the keys and wheel the host routes through the view, and the file descriptor and timer the
// host's run loop drives. One implementation binds the toolkit's editor; tests bind a recording fake.
// Main (UI) thread only.

#include "adapters/vst3/Vst3KeyTranslation.h"

#include <memory>

namespace Zentil {
class ZentilOS;
}

class Vst3EditorAccess {
public:
    virtual ~Vst3EditorAccess() = default;
    // The editor's size in pixels.
    virtual void getSize(int& width, int& height) = 0;
    // Builds the editor's frame inside the host's window; false when it could not.
    virtual bool open(void* parentWindow) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool onWheel(float distance) = 0;
    // The frame's answer: 1 when it handled the key.
    virtual int onKeyDown(const Vst3KeyRecord& key) = 0;
    virtual int onKeyUp(const Vst3KeyRecord& key) = 0;
    // The descriptor the host's run loop watches while the editor is open (-1 for none), and what to do
    // when it is readable or the timer fires.
    virtual int getEventDescriptor() const { return -1; }
    virtual unsigned getTimerMilliseconds() const { return 16; }
    virtual void onDescriptorReady() {}
    virtual void onTimer() {}
};

// Access to the editor of a plug-in object; null when the plug-in object has no editor this build can show.
using Vst3EditorAccessFactory = std::unique_ptr<Vst3EditorAccess> (*)(Zentil::ZentilOS& plugin);
std::unique_ptr<Vst3EditorAccess> makeVst3EditorAccess(Zentil::ZentilOS& plugin);
