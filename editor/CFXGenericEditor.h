#pragma once
// The base of an effect's own panel: a transparent view container that the effect creates once and the
// editor window places into each new frame. It owns the effect's preset back end and the preset-name
// parameter (whose text is the back end's header name), shares the dial film strip "NormalDial.png"
// with every panel of the process, builds dials with value fields bound to a parameter, and offers the
// hooks through which the editor window fills the system page and forwards idle ticks.
//
// Threads: user-interface thread, except isOpen, which the effect reads on the audio thread before it
// calls one of its panel's value-storing entry points. The preset name is read and written by the
// framework's state code on the host's thread that saves or loads the state.

#include "framework/IInsertFXPanel.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "gui/views/CViewContainer.h"

#include <atomic>

class CInsertFX;

namespace Ambri {

class CBitmap;

// "NormalDial.png": 65 frames stacked vertically; shared by every panel (see CSharedBitmaps).
extern CBitmap* gNormalDial;

// The framework's view of the panel (IInsertFXPanel) is a virtual base: an effect's own panel interface
// builds on the same one.
class CFXGenericEditor : public CViewContainer, public virtual IInsertFXPanel {
public:
    explicit CFXGenericEditor(CInsertFX* effect);
    // A panel on the same effect with a preset back end and preset-name parameter of its own.
    CFXGenericEditor(const CFXGenericEditor& other);
    ~CFXGenericEditor() override;
    CFXGenericEditor& operator=(const CFXGenericEditor&) = delete;

    // The current preset name (the back end's buffer, not a copy).
    const char* getPresetName() override { return presetInterface_->getHeader().getPresetName(); }
    // Copies the name (cut to 127 characters) and, unless notifications are held, tells the listeners of
    // the preset-name parameter, last registered first.
    void setPresetName(const char* name) override
    {
        presetInterface_->getHeader().setPresetName(name);
        if (presetNameParameter_.getNotificationsEnabled())
            presetNameParameter_.notifyListeners();
    }
    CSingleFXPresetInterface* getPresetInterface() override { return presetInterface_; }
    Zentil::ParameterProperty* getPresetNameParameter() { return &presetNameParameter_; }

    // Selects the factory container as the source of named images / releases it.
    void openResources();
    void closeResources();
    // Gives back this panel's hold on a shared image (see CSharedBitmaps::release).
    static void releaseGlobalBitmap(CBitmap** global);

    // A film-strip dial from gNormalDial at (dialLeft, dialTop) and a 60 x 14 value field at (fieldLeft,
    // fieldTop), both bound to the parameter; nothing for a null parameter.
    void createDial(int dialLeft, int dialTop, int fieldLeft, int fieldTop, Zentil::ParameterProperty* parameter,
                    bool snap, bool beatTime);

    // Set by the editor window while it shows this panel; the effect tests it on the audio thread.
    void setOpen(bool open) { open_.store(open, std::memory_order_release); }
    bool isOpen() const override { return open_.load(std::memory_order_acquire); }

    virtual int getNumSyspageViews() { return 0; }
    // A new view for the system page (owned by the caller), or null.
    virtual CView* getSyspageView(int) { return nullptr; }
    virtual void notifyProcessedSamples(long) {}
    // The editor window's idle tick: picks up what the audio thread stored.
    virtual void onIdle() {}

    void drawRect(CDrawContext* context, const CRect& update) override;
    void setViewSize(CRect& size, bool invalid = true) override;
    void setFrame(CFrame* frame) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CFXGenericEditor"; }

protected:
    // The dial and its field for createDial and the panels' own variants; either out-pointer may be null.
    void addDialWithField(CView** dialOut, CView** fieldOut, int dialLeft, int dialTop, CView* field,
                          Zentil::ParameterProperty* parameter, bool snap);
    // The value-field look every panel field shares.
    static void styleValueField(CView* field);

    CInsertFX* effect_;
    Zentil::ParameterProperty presetNameParameter_;
    CSingleFXPresetInterface* presetInterface_;

private:
    void setUpPresetName();

    std::atomic<bool> open_{false};
};

} // namespace Ambri
