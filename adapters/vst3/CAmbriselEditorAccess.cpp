/*
 * Forwards each request of the VST 3 view to the toolkit editor held by reference, adding only
 * small conversions. The size is read from the editor's rect. Open and close bracket the editor's
 * host-view flag. Key records become the toolkit's key code, and the editor's yes or no becomes 1
 * or -1. The timer runs the due work of the current event loop rather than calling the editor.
 */
#include "adapters/vst3/CAmbriselEditorAccess.h"

#include "framework/ZentilOS.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"
#include "platform/eventloop/EventLoop.h"

CAmbriselEditorAccess::CAmbriselEditorAccess(Ambri::CAmbriselEditor& editor) : editor_(editor) {}

CAmbriselEditorAccess::~CAmbriselEditorAccess() = default;

void CAmbriselEditorAccess::getSize(int& width, int& height)
{
    Ambri::CRect* rect = nullptr;
    // Both stay 0 when the editor has no rect to give.
    width = height = 0;
    if (editor_.getRect(&rect) && rect) {
        // Right and bottom serve directly as width and height, so a rect of (0, 0, 640, 480) gives
        // 640 by 480.
        width = static_cast<int>(rect->right);
        height = static_cast<int>(rect->bottom);
    }
}

bool CAmbriselEditorAccess::open(void* parentWindow)
{
    // The flag goes on before open and off only after close, so it is set throughout both calls.
    editor_.setHostViewFlag(true);
    return editor_.open(parentWindow);
}

void CAmbriselEditorAccess::close()
{
    editor_.close();
    editor_.setHostViewFlag(false);
}

bool CAmbriselEditorAccess::isOpen() const
{
    return editor_.isOpen();
}

bool CAmbriselEditorAccess::onWheel(float distance)
{
    return editor_.onWheel(distance);
}

static Ambri::AmbriKeyCode toolkitKey(const Vst3KeyRecord& key)
{
    Ambri::AmbriKeyCode code;
    code.character = key.character;
    code.virt = key.virtualKey;
    code.modifier = key.modifiers;
    return code;
}

int CAmbriselEditorAccess::onKeyDown(const Vst3KeyRecord& key)
{
    Ambri::AmbriKeyCode code = toolkitKey(key);
    // A handled key answers 1 and any other -1, never 0.
    return editor_.onKeyDown(code) ? 1 : -1;
}

int CAmbriselEditorAccess::onKeyUp(const Vst3KeyRecord& key)
{
    Ambri::AmbriKeyCode code = toolkitKey(key);
    return editor_.onKeyUp(code) ? 1 : -1;
}

void CAmbriselEditorAccess::onTimer()
{
    Platform::GetCurrentEventLoop().runDue();
}

Ambri::IFrame* CAmbriselEditorAccess::platformFrame() const
{
    Ambri::CFrame* frame = editor_.getFrame();
    // Null when the editor has no frame.
    return frame ? frame->getOSFrame() : nullptr;
}
