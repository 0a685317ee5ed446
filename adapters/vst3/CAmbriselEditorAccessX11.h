#pragma once
// The editor binding for hosts' X11 windows: the host's run loop also watches the X11 frame's connection
// and pumps its events when they arrive. Main (UI) thread only.

#include "adapters/vst3/CAmbriselEditorAccess.h"

class CAmbriselEditorAccessX11 : public CAmbriselEditorAccess {
public:
    using CAmbriselEditorAccess::CAmbriselEditorAccess;
    int getEventDescriptor() const override;
    void onDescriptorReady() override;
};

// What the bundle hands its instances: the X11 binding for the plug-in's editor, or null without one.
std::unique_ptr<Vst3EditorAccess> makeVst3EditorAccessX11(Zentil::ZentilOS& plugin);
