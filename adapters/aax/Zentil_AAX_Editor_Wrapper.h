#pragma once
// The AAX GUI object of one instance. It draws nothing itself: it opens the plug-in object's own editor in
// the native parent the host's view container gives, and sizes the container to the editor.
//
// Threads: the host's main thread only.

#include "platform/aax/AAX_CEffectGUI.h"

namespace Ambri {
class CAmbriselEditor;
}
namespace Zentil {
class ZentilOS;
}

class Zentil_AAX_Editor_Wrapper : public AAX::CEffectGUI {
public:
    static AAX::IEffectGUI* Create();

    Zentil_AAX_Editor_Wrapper() = default;
    ~Zentil_AAX_Editor_Wrapper() override;

    AAX::Result Initialize(AAX::IEffectParameters* parameters) override;
    AAX::Result GetViewSize(AAX::Point* size) const override;
    AAX::Result Draw(const AAX::Point&, const AAX::Point&) override { return AAX::kSuccess; }
    AAX::Result TimerWakeup() override;

    Ambri::CAmbriselEditor* getOpenEditor() const { return editor_; }

protected:
    void CreateViewContents() override {}
    void CreateViewContainer() override;
    void DeleteViewContainer() override;
    void CreateEffectView(void* view);

private:
    void closeEditor();

    Zentil::ZentilOS* plugin_ = nullptr;
    Ambri::CAmbriselEditor* editor_ = nullptr;
    bool resizePending_ = true;
};
