#pragma once
// The base of an editor view: keeps the view rectangle, the host's parent window and the plug frame, and
// answers the size, focus and frame calls itself. Host main thread only.

#include "platform/vst3/IPlugView.h"

#include <atomic>

namespace Steinberg {

class CPluginView : public IPlugView {
public:
    explicit CPluginView(const ViewRect* rect = nullptr);
    virtual ~CPluginView();
    CPluginView(const CPluginView&) = delete;
    CPluginView& operator=(const CPluginView&) = delete;

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    tresult isPlatformTypeSupported(FIDString type) override;
    tresult attached(void* parent, FIDString type) override;
    tresult removed() override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult getSize(ViewRect* size) override;
    tresult onSize(ViewRect* newSize) override;
    tresult onFocus(TBool state) override;
    tresult setFrame(IPlugFrame* frame) override;
    tresult canResize() override;
    tresult checkSizeConstraint(ViewRect* rect) override;

    const ViewRect& getRect() const { return rect_; }
    void setRect(const ViewRect& rect) { rect_ = rect; }
    void* getSystemWindow() const { return systemWindow_; }
    IPlugFrame* getFrame() const { return plugFrame_; }

protected:
    ViewRect rect_{0, 0, 0, 0};
    void* systemWindow_ = nullptr;
    IPlugFrame* plugFrame_ = nullptr;

private:
    std::atomic<uint32> refs_{1};
};

} // namespace Steinberg
