// What a VST 3 host hears of changes it did not make, with the real plug-in object behind the adapter and
// its editor open on the headless frame: loads from the preset bar and Default Settings, pattern edits,
// and the gestures of the editor's controls. (The binary's private home is made in Vst3BundleTests.cpp.)
#include "adapters/vst3/Zentil_VST3.h"
#include "editor/CFXEditorWrapper.h"
#include "editor/CFXVorlaneEditor.h"
#include "editor/CStepSequencer.h"
#include "editor/CStepSequencerButton.h"
#include "editor/CStepSequencerMatrix.h"
#include "editor/CStopButton.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "effect/CFXVorlane.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "gui/views/CFrame.h"
#include "gui/views/IFrame.h"
#include "platform/vst3/Vst3Text.h"
#include "tools/vst3_host/Vst3HostObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The product's adapter on the real plug-in object, initialised, with a recording handler and the editor
// open on the headless frame.
struct RealPlugin {
    RealPlugin()
    {
        const Zentil::ZentilPluginList list = getZentilPluginList();
        vst = new Zentil_VST3(0, list[0], &createZentilInstance);
        EXPECT_EQ(vst->initialize(nullptr), kResultOk);
        vst->setComponentHandler(&handler);
        shell = static_cast<CDiruvudev_ZentilPlugin*>(vst->getPlugin());
        panel = dynamic_cast<Ambri::CFXVorlaneEditor*>(shell->getInsertFXEditor());
        view = vst->createView("editor");
        if (view) {
            view->setFrame(&frame);
            view->attached(&parent, "X11EmbedWindowID");
            frame.step();
        }
        handler.clear();
    }
    ~RealPlugin()
    {
        if (view) {
            view->removed();
            view->release();
        }
        vst->terminate();
        vst->release();
    }
    ParamID idOf(const char* title) const
    {
        for (int32 i = 0; i < vst->getParameterCount(); ++i) {
            ParameterInfo info{};
            vst->getParameterInfo(i, info);
            if (vst3Utf8(info.title, 128) == title)
                return info.id;
        }
        ADD_FAILURE() << "no parameter " << title;
        return 0;
    }
    // A press or a release at the middle of a view, delivered through the platform frame.
    void mouse(Ambri::CView* target, bool down, long buttons = Ambri::kButtonLeft)
    {
        const Ambri::CRect r = target->getViewSize();
        Ambri::CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        target->localToFrame(at);
        Ambri::IFrame* os = shell->getEditor()->getFrame()->getOSFrame();
        if (down)
            os->deliverMouseDown(at, buttons);
        else
            os->deliverMouseUp(at, 0);
    }

    Zentil_VST3* vst = nullptr;
    CDiruvudev_ZentilPlugin* shell = nullptr;
    Ambri::CFXVorlaneEditor* panel = nullptr;
    IPlugView* view = nullptr;
    vst3host::ComponentHandler handler;
    vst3host::PlugFrame frame;
    int parent = 0;
};

} // namespace

// Loads from the editor's preset bar and its Default Settings: one restart for new values each, and the
// controller already answers the loaded values when the host re-reads them at the restart (a preset that
// differs from the defaults in several parameters).
TEST(Vst3Notifications, EditorLoadsRestartOnceAndTheControllerReadsTheLoadedValues)
{
    RealPlugin p;
    ASSERT_NE(p.view, nullptr);
    Ambri::CSingleFXPresetInterface* presets = p.panel->getPresetInterface();
    // The effect's parameters come from the preset; the gain is the shell's own ("_") and stays.
    const std::vector<ParamID> ids = {p.idOf("Range"), p.idOf("Tape Slip"), p.idOf("Filter Amount"),
                                      p.idOf("Power Down Curve"), p.idOf("Output Gain")};
    const std::vector<ParamValue> saved = {0.35, 0.6, 0.25, 0.8, 0.2};
    const std::vector<ParamValue> before = {0.9, 0.1, 0.7, 0.3, 0.9};
    auto set = [&](const std::vector<ParamValue>& values) {
        for (size_t i = 0; i < ids.size(); ++i)
            ASSERT_EQ(p.vst->setParamNormalized(ids[i], values[i]), kResultOk);
    };
    auto expectNear = [](const std::vector<ParamValue>& actual, const std::vector<ParamValue>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-6) << "parameter " << i;
    };
    auto valuesNow = [&] {
        std::vector<ParamValue> values;
        for (ParamID id : ids)
            values.push_back(p.vst->getParamNormalized(id));
        return values;
    };
    set(saved);
    ASSERT_TRUE(presets->savePreset("Quiet", true));
    presets->refresh_list();
    set(before);
    p.handler.watchValues(p.vst, ids);
    p.handler.clear();

    int index = -1;
    for (int i = 0; i < presets->getNumPresets(); ++i)
        if (std::string(presets->getPresetName(i)) == "Quiet")
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_TRUE(presets->loadPreset(index));
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"restart 4"}));
    const std::vector<ParamValue> loaded = {0.35, 0.6, 0.25, 0.8, 0.9};
    ASSERT_EQ(p.handler.restartValues.size(), 1u);
    expectNear(p.handler.restartValues[0], loaded);
    expectNear(valuesNow(), loaded);

    // Default Settings set the gain back as well.
    p.handler.clear();
    presets->loadDefaultPreset();
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"restart 4"}));
    std::vector<ParamValue> defaults;
    for (ParamID id : ids)
        defaults.push_back(p.shell->getParameterProperty_automateable(static_cast<int>(id))->getDefaultValue_normalized());
    ASSERT_EQ(p.handler.restartValues.size(), 1u);
    expectNear(p.handler.restartValues[0], defaults);
    expectNear(valuesNow(), defaults);
}

// A host's own preset load, under a lock its handler takes, calls nothing back; with the editor open, the
// editor's timer sends one restart once the call has returned, and the host reads the loaded values there.
// A program chosen by the host changes no value and owes nothing.
TEST(Vst3Notifications, AHostsLoadWithTheEditorOpenRestartsOnceFromTheEditorsTimer)
{
    RealPlugin p;
    ASSERT_NE(p.view, nullptr);
    ASSERT_FALSE(p.frame.timers.empty());
    const std::vector<ParamID> ids = {p.idOf("Range"), p.idOf("Tape Slip"), p.idOf("Output Gain")};
    const std::vector<ParamValue> saved = {0.35, 0.6, 0.2};
    for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(p.vst->setParamNormalized(ids[i], saved[i]), kResultOk);
    vst3host::MemoryStream state;
    ASSERT_EQ(p.vst->getState(&state), kResultOk);
    for (ParamID id : ids)
        ASSERT_EQ(p.vst->setParamNormalized(id, 0.9), kResultOk);
    p.handler.watchValues(p.vst, ids);
    p.handler.clear();

    {
        vst3host::HostCallUnderLock lock(p.handler, "a preset load");
        vst3host::MemoryStream first(state.bytes());
        vst3host::MemoryStream second(state.bytes());
        ASSERT_EQ(p.vst->setState(&first), kResultOk);
        ASSERT_EQ(p.vst->setComponentState(&second), kResultOk);
    }
    EXPECT_EQ(p.handler.callsUnderLock, std::vector<std::string>{});
    EXPECT_TRUE(p.handler.calls.empty());
    p.frame.step();
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"restart 4"}));
    ASSERT_EQ(p.handler.restartValues.size(), 1u);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_NEAR(p.handler.restartValues[0][i], saved[i], 1e-6) << "parameter " << i;
    p.frame.step();
    EXPECT_EQ(p.handler.calls.size(), 1u) << "once";

    p.handler.clear();
    {
        vst3host::HostCallUnderLock lock(p.handler, "the program chosen");
        ASSERT_EQ(p.vst->setParamNormalized(0x506C7374, 0.0), kResultOk);
    }
    p.frame.step();
    EXPECT_EQ(p.handler.callsUnderLock, std::vector<std::string>{});
    EXPECT_TRUE(p.handler.calls.empty());

    // With the editor closed nothing is owed: an editor opened later sends no restart for an old load.
    ASSERT_EQ(p.view->removed(), kResultOk);
    vst3host::MemoryStream again(state.bytes());
    ASSERT_EQ(p.vst->setState(&again), kResultOk);
    ASSERT_EQ(p.view->attached(&p.parent, "X11EmbedWindowID"), kResultOk);
    ASSERT_FALSE(p.frame.timers.empty());
    p.frame.step();
    EXPECT_TRUE(p.handler.calls.empty());
}

// A step of the pattern is saved state but no parameter: the host's modified mark, where it offers one.
TEST(Vst3Notifications, APatternStepEditedInTheGridMarksTheHostsProjectModified)
{
    RealPlugin p;
    ASSERT_NE(p.view, nullptr);
    Ambri::CStepSequencerMatrix* grid = p.panel->getSequencer()->getGrid();
    auto* effect = static_cast<CFXVorlane*>(p.shell->getEffect());
    const int32_t before = effect->getSequencer().pattern[0].load();
    // The first cell, at the middle of its rectangle in the grid.
    const Ambri::CRect cell = grid->getCellRect(0);
    Ambri::CPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    grid->localToFrame(at);
    Ambri::IFrame* os = p.shell->getEditor()->getFrame()->getOSFrame();
    os->deliverMouseDown(at, Ambri::kButtonLeft);
    os->deliverMouseUp(at, 0);
    ASSERT_NE(effect->getSequencer().pattern[0].load(), before) << "the click toggled the step";
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"dirty 1"}));

    // A host without the second handler interface is not asked.
    p.handler.clear();
    p.handler.offersHandler2 = false;
    os->deliverMouseDown(at, Ambri::kButtonLeft);
    os->deliverMouseUp(at, 0);
    EXPECT_EQ(effect->getSequencer().pattern[0].load(), before);
    EXPECT_TRUE(p.handler.calls.empty());
}

// The sequencer's settings are published parameters the editor writes without a gesture (no automation
// point is recorded): the host re-reads their values and marks the project modified.
TEST(Vst3Notifications, SequencerSettingsSetInTheEditorAreReReadByTheHost)
{
    RealPlugin p;
    ASSERT_NE(p.view, nullptr);
    const ParamID on = p.idOf("Sequencer On/Off");
    const double before = p.vst->getParamNormalized(on);
    Ambri::CView* button = p.panel->getSequencer()->getOnButton();
    p.mouse(button, true);
    p.mouse(button, false);
    ASSERT_NE(p.vst->getParamNormalized(on), before) << "the click switched the sequencer";
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"restart 4", "dirty 1"}));
}

// STOP held in the editor (momentary) and BYPASS clicked (toggle): each gesture's performs carry only new
// values, one per change.
TEST(Vst3Notifications, StopAndBypassPressesSendTheNewValueOnly)
{
    RealPlugin p;
    ASSERT_NE(p.view, nullptr);
    const ParamID stop = p.idOf("Stop");
    const std::string id = std::to_string(stop);
    p.mouse(p.panel->getStopButton(), true);
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"begin " + id, "perform " + id}));
    ASSERT_EQ(p.handler.performed.size(), 1u);
    EXPECT_EQ(p.handler.performed[0].value, 1.0);
    EXPECT_EQ(p.vst->getParamNormalized(stop), 1.0);
    p.handler.clear();
    p.mouse(p.panel->getStopButton(), false);
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"perform " + id, "end " + id}));
    ASSERT_EQ(p.handler.performed.size(), 1u);
    EXPECT_EQ(p.handler.performed[0].value, 0.0);

    const ParamID bypass = p.idOf("Bypass");
    const std::string b = std::to_string(bypass);
    auto* wrapper = static_cast<CFXEditorWrapper*>(p.shell->getEditor());
    p.handler.clear();
    p.mouse(wrapper->getBypassButtonView(), true);
    p.mouse(wrapper->getBypassButtonView(), false);
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"begin " + b, "perform " + b, "end " + b}));
    ASSERT_EQ(p.handler.performed.size(), 1u);
    EXPECT_EQ(p.handler.performed[0].value, 1.0);
    EXPECT_EQ(p.vst->getParamNormalized(bypass), 1.0);
}

// A dial clicked in the editor takes the arrow keys the host hands the view: each step is one gesture that
// carries the parameter's new value to the host. A key the editor does not use is the host's again.
TEST(Vst3Notifications, ArrowKeysHandedToTheViewStepAClickedDial)
{
    RealPlugin p;
    ASSERT_NE(p.view, nullptr);
    const ParamID slip = p.idOf("Tape Slip");
    const std::string id = std::to_string(slip);
    Ambri::CControl* dial = nullptr;
    for (long i = 0; i < p.panel->getNbViews() && !dial; ++i) {
        auto* control = dynamic_cast<Ambri::CControl*>(p.panel->getView(i));
        if (control && control->isTypeOf("Ambri_AnimKnob") && control->getAttachedProperty() &&
            std::string(control->getAttachedProperty()->getID()).find("TapeSlip") != std::string::npos)
            dial = control;
    }
    ASSERT_NE(dial, nullptr);
    dial->getAttachedProperty()->setValue_Normalized(0.3f);
    p.mouse(dial, true);
    p.mouse(dial, false);
    p.handler.clear();

    EXPECT_EQ(p.view->onKeyDown(0, 12, 0), kResultOk); // up
    EXPECT_EQ(p.view->onKeyDown(0, 11, kShiftKey), kResultOk); // left, fine
    EXPECT_EQ(p.handler.calls, (std::vector<std::string>{"begin " + id, "perform " + id, "end " + id,
                                                          "begin " + id, "perform " + id, "end " + id}));
    ASSERT_EQ(p.handler.performed.size(), 2u);
    EXPECT_NEAR(p.handler.performed[0].value, 0.4, 1e-6);
    EXPECT_NEAR(p.handler.performed[1].value, 0.39, 1e-6);
    EXPECT_NEAR(p.vst->getParamNormalized(slip), 0.39, 1e-6);

    p.handler.clear();
    EXPECT_EQ(p.view->onKeyDown(' ', 0, 0), kResultFalse);
    EXPECT_TRUE(p.handler.calls.empty());
}
