#pragma once
// Base of a GUI object: keeps the instance's effect-parameters object and the host's view container and
// turns the host's container changes into the create/delete hooks. Main thread only.

#include "platform/aax/AAXInterfaces.h"

namespace AAX {

class CEffectGUI : public IEffectGUI {
public:
    CEffectGUI() = default;
    ~CEffectGUI() override = default;
    CEffectGUI(const CEffectGUI&) = delete;
    CEffectGUI& operator=(const CEffectGUI&) = delete;

    Result Initialize(IEffectParameters* parameters) override
    {
        parameters_ = parameters;
        CreateViewContents();
        return kSuccess;
    }
    // A container opens the view; null closes it.
    Result SetViewContainer(IViewContainer* container) override
    {
        if (container_)
            DeleteViewContainer();
        container_ = container;
        if (container_)
            CreateViewContainer();
        return kSuccess;
    }
    Result GetViewSize(Point*) const override { return kSuccess; }
    Result Draw(const Point&, const Point&) override { return kSuccess; }
    Result TimerWakeup() override { return kSuccess; }

protected:
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}
    IEffectParameters* GetEffectParameters() const { return parameters_; }
    IViewContainer* GetViewContainer() const { return container_; }

private:
    IEffectParameters* parameters_ = nullptr;
    IViewContainer* container_ = nullptr;
};

} // namespace AAX
