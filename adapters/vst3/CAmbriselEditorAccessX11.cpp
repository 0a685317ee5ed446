/*
 * Hands the host the X11 frame's descriptor to watch and pumps that frame when the descriptor is
 * readable. The factory builds this binding only for a plug-in that has an editor.
 */
#include "adapters/vst3/CAmbriselEditorAccessX11.h"

#include "framework/ZentilOS.h"
#include "gui/views/IFrame.h"

int CAmbriselEditorAccessX11::getEventDescriptor() const
{
    Ambri::IFrame* frame = platformFrame();
    // -1 without a frame, the same "none" the base class gives.
    return frame ? frame->getFileDescriptor() : -1;
}

void CAmbriselEditorAccessX11::onDescriptorReady()
{
    if (Ambri::IFrame* frame = platformFrame())
        frame->pump();
}

std::unique_ptr<Vst3EditorAccess> makeVst3EditorAccessX11(Zentil::ZentilOS& plugin)
{
    Ambri::CAmbriselEditor* editor = plugin.getEditor();
    if (!editor)
        return nullptr;
    return std::make_unique<CAmbriselEditorAccessX11>(*editor);
}
