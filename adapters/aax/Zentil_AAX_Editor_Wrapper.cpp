/*
 * Connects the host's view container to the plug-in's own editor. Initialize finds the plug-in
 * through the parameters wrapper, and CreateViewContainer opens the editor in the native view.
 * DeleteViewContainer and the destructor close it. Each create or delete marks a resize, which the
 * next TimerWakeup applies using GetViewSize.
 */
#include "adapters/aax/Zentil_AAX_Editor_Wrapper.h"

#include "adapters/aax/Zentil_AAX_Wrapper.h"
#include "framework/ZentilOS.h"
#include "gui/views/CAmbriselEditor.h"

AAX::IEffectGUI* Zentil_AAX_Editor_Wrapper::Create()
{
    return new Zentil_AAX_Editor_Wrapper();
}

Zentil_AAX_Editor_Wrapper::~Zentil_AAX_Editor_Wrapper()
{
    closeEditor();
}

AAX::Result Zentil_AAX_Editor_Wrapper::Initialize(AAX::IEffectParameters* parameters)
{
    const AAX::Result result = CEffectGUI::Initialize(parameters);
    // Any other parameters object leaves plugin_ null, and then no editor ever opens.
    if (auto* wrapper = dynamic_cast<Zentil_AAX_Wrapper*>(parameters))
        plugin_ = wrapper->getPlugin();
    return result;
}

void Zentil_AAX_Editor_Wrapper::CreateViewContainer()
{
    resizePending_ = true;
    AAX::IViewContainer* container = GetViewContainer();
    if (container && container->GetType() == AAX::kViewContainerNativeView)
        CreateEffectView(container->GetPtr());
}

void Zentil_AAX_Editor_Wrapper::CreateEffectView(void* view)
{
    // An editor that is already open is not opened again.
    if (!plugin_ || editor_)
        return;
    if (Ambri::CAmbriselEditor* editor = plugin_->getEditor()) {
        editor_ = editor;
        // Each format writes the host-view flag when it opens the editor; the AAX view clears it.
        editor_->setHostViewFlag(false);
        editor_->open(view);
    }
}

void Zentil_AAX_Editor_Wrapper::closeEditor()
{
    if (!editor_)
        return;
    editor_->close();
    editor_ = nullptr;
}

void Zentil_AAX_Editor_Wrapper::DeleteViewContainer()
{
    closeEditor();
    resizePending_ = true;
}

AAX::Result Zentil_AAX_Editor_Wrapper::GetViewSize(AAX::Point* size) const
{
    Ambri::CRect* rect = nullptr;
    // With no open editor, the size stays as passed in and the call still succeeds.
    if (size && editor_ && editor_->getRect(&rect) && rect) {
        size->horz = static_cast<float>(rect->right - rect->left);
        size->vert = static_cast<float>(rect->bottom - rect->top);
    }
    return AAX::kSuccess;
}

AAX::Result Zentil_AAX_Editor_Wrapper::TimerWakeup()
{
    // The container is resized at most once per pending flag.
    if (!resizePending_)
        return AAX::kSuccess;
    resizePending_ = false;
    AAX::Point size{0.0f, 0.0f};
    GetViewSize(&size);
    if (AAX::IViewContainer* container = GetViewContainer())
        container->SetViewSize(size);
    return AAX::kSuccess;
}
