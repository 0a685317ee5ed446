#include "adapters/vst3/CAmbriselEditorAccessX11.h"

#include "framework/ZentilOS.h"
#include "gui/x11/CFrameX11.h"

int CAmbriselEditorAccessX11::getEventDescriptor() const
{
    auto* x11 = dynamic_cast<Ambri::CFrameX11*>(platformFrame());
    return x11 ? x11->getFileDescriptor() : -1;
}

void CAmbriselEditorAccessX11::onDescriptorReady()
{
    if (auto* x11 = dynamic_cast<Ambri::CFrameX11*>(platformFrame()))
        x11->pump();
}

std::unique_ptr<Vst3EditorAccess> makeVst3EditorAccessX11(Zentil::ZentilOS& plugin)
{
    Ambri::CAmbriselEditor* editor = plugin.getEditor();
    if (!editor)
        return nullptr;
    return std::make_unique<CAmbriselEditorAccessX11>(*editor);
}
