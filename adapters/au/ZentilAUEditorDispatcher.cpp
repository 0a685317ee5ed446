/*
 * Lets an Audio Unit view drive the plug-in's editor without linking against the plug-in. ZentilAU
 * hands out the plug-in object and the address of ZENTIL_AU_IPluginEditorDispatcher through its
 * custom properties; ZentilAUEditorView reads both and sends opcodes to the dispatcher. Opening
 * sends them in a fixed order: read the size, set the host-view flag, open into the parent, then
 * apply the frame size. The view tracks attached_ so that close is sent only after an open.
 */
#include "adapters/au/ZentilAUEditorDispatcher.h"

#include "adapters/au/ZentilAU.h"
#include "framework/ZentilOS.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"

// Returns 1 when the opcode was taken, even if nothing changed. Returns 0 for a null plug-in, a
// plug-in without an editor, an unknown opcode, or a frame size with a missing dimension.
extern "C" int ZENTIL_AU_IPluginEditorDispatcher(void* plugin, int opcode, void* pointer, int* first, int* second)
{
    if (!plugin)
        return 0;
    Ambri::CAmbriselEditor* editor = static_cast<Zentil::ZentilOS*>(plugin)->getEditor();
    if (!editor)
        return 0;
    switch (opcode) {
    case kEditorGetSize: {
        Ambri::CRect* rect = nullptr;
        // When the editor reports no rectangle, the caller's width and height stay as they were.
        // The call still answers 1.
        if (editor->getRect(&rect) && rect) {
            if (first)
                *first = static_cast<int>(rect->right - rect->left);
            if (second)
                *second = static_cast<int>(rect->bottom - rect->top);
        }
        return 1;
    }
    case kEditorSetFrameSize:
        if (!first || !second)
            return 0;
        if (editor->isOpen() && editor->getFrame())
            editor->getFrame()->setSize(*first, *second);
        return 1;
    case kEditorOpen:
        if (pointer)
            editor->open(pointer);
        return 1;
    case kEditorClose:
        if (editor->isOpen())
            editor->close();
        return 1;
    case kEditorSetHostView:
        // A null first argument counts as "hosted".
        editor->setHostViewFlag(first ? *first != 0 : true);
        return 1;
    default:
        return 0;
    }
}

ZentilAUEditorView::ZentilAUEditorView(AudioUnit unit, void* parent, int preferredWidth, int preferredHeight)
    : unit_(unit), parent_(parent), width_(preferredWidth), height_(preferredHeight)
{
    uint32_t size = sizeof plugin_;
    // Without the plug-in pointer the view stays inert, because dispatcher_ is never fetched. The
    // destructor and movedToParent then send nothing.
    if (AudioUnitGetProperty(unit_, kZentilAUPropertyPluginInstance, kAudioUnitScope_Global, 1, &plugin_, &size) != noErr) {
        plugin_ = nullptr;
        return;
    }
    void* address = nullptr;
    size = sizeof address;
    if (AudioUnitGetProperty(unit_, kZentilAUPropertyEditorDispatcher, kAudioUnitScope_Global, 1, &address, &size) == noErr)
        dispatcher_ = reinterpret_cast<ZentilAUEditorDispatcher>(address);
    if (dispatcher_ && parent_)
        attach();
}

ZentilAUEditorView::~ZentilAUEditorView()
{
    if (dispatcher_ && attached_)
        dispatcher_(plugin_, kEditorClose, nullptr, nullptr, nullptr);
}

void ZentilAUEditorView::attach()
{
    int w = 0, h = 0;
    dispatcher_(plugin_, kEditorGetSize, nullptr, &w, &h);
    int hosted = 1;
    dispatcher_(plugin_, kEditorSetHostView, nullptr, &hosted, nullptr);
    // The size is read before opening so that setFrame can push the editor's own size once the
    // frame exists.
    dispatcher_(plugin_, kEditorOpen, parent_, nullptr, nullptr);
    attached_ = true;
    setFrame(w, h);
}

void ZentilAUEditorView::setFrame(int width, int height)
{
    width_ = width;
    height_ = height;
    if (plugin_ && dispatcher_)
        dispatcher_(plugin_, kEditorSetFrameSize, nullptr, &width_, &height_);
}

void ZentilAUEditorView::movedToParent(void* parent)
{
    if (parent) {
        parent_ = parent;
        if (!attached_ && dispatcher_)
            attach();
    } else if (attached_) {
        if (dispatcher_)
            dispatcher_(plugin_, kEditorClose, nullptr, nullptr, nullptr);
        attached_ = false;
    }
}
