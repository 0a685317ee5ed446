/*
 * Translates VST 2 editor calls onto the toolkit editor held by pointer: the rectangle goes into
 * the format's 16-bit fields, keys become toolkit key codes, and open, close, idle and wheel are
 * forwarded. Each call checks for a null editor before using it.
 */
#include "adapters/vst2/CZentilVST2_Editor.h"

#include "gui/views/CAmbriselEditor.h"
#include "platform/eventloop/EventLoop.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t toField(double v)
{
    // Non-finite coordinates give 0; others are truncated toward zero then clamped, so 40000.7
    // gives 32767 and -3.9 gives -3.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

Ambri::AmbriKeyCode toToolkit(const Vst2::VstKeyCode& key)
{
    Ambri::AmbriKeyCode code;
    code.character = key.character;
    code.virt = key.virt;
    code.modifier = key.modifier;
    return code;
}

} // namespace

CZentilVST2_Editor::CZentilVST2_Editor(Vst2::AudioEffectX* effect, Ambri::CAmbriselEditor* editor)
    : AEffEditor(effect), editor_(editor)
{
}

bool CZentilVST2_Editor::getRect(Vst2::ERect** rect)
{
    Ambri::CRect* r = nullptr;
    if (editor_ && editor_->getRect(&r) && r) {
        rectangle_.top = toField(r->top);
        rectangle_.left = toField(r->left);
        rectangle_.bottom = toField(r->bottom);
        rectangle_.right = toField(r->right);
    }
    *rect = &rectangle_;
    return true;
}

bool CZentilVST2_Editor::open(void* window)
{
    // The base opens before the editor, and close runs in the reverse order.
    AEffEditor::open(window);
    if (editor_)
        editor_->open(window);
    return true;
}

void CZentilVST2_Editor::close()
{
    if (editor_)
        editor_->close();
    AEffEditor::close();
}

// The host's idle call is the only time the editor gets under VST 2: it also runs the toolkit's timers
// that are due (fades, animations, the update notifier, the idle list's own 25 ms tick).
void CZentilVST2_Editor::idle()
{
    if (editor_)
        editor_->idle();
    Platform::GetCurrentEventLoop().runDue();
}

bool CZentilVST2_Editor::onKeyDown(Vst2::VstKeyCode& key)
{
    Ambri::AmbriKeyCode code = toToolkit(key);
    return editor_ && editor_->onKeyDown(code);
}

bool CZentilVST2_Editor::onKeyUp(Vst2::VstKeyCode& key)
{
    Ambri::AmbriKeyCode code = toToolkit(key);
    return editor_ && editor_->onKeyUp(code);
}

bool CZentilVST2_Editor::onWheel(float distance)
{
    return editor_ && editor_->onWheel(distance);
}
