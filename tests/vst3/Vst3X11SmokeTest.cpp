// The VST 3 view on a real X server (run under xvfb-run): the toolkit's editor opens as a child of the host's
// window, the host's run loop gets the connection's descriptor and a timer, and removal takes the window away.
#include "adapters/vst3/CAmbriselEditorAccessX11.h"
#include "adapters/vst3/Zentil_VST3.h"
#include "framework/ZentilOS.h"
#include "gui/views/CAmbriselEditor.h"
#include "tests/support/X11HostWindow.h"
#include "tests/support/X11Required.h"
#include "tools/vst3_host/Vst3HostObjects.h"

#include <gtest/gtest.h>

using namespace Steinberg;

namespace {

struct SizedEditor : Ambri::CAmbriselEditor {
    explicit SizedEditor(Zentil::ZentilOS* plugin) : CAmbriselEditor(plugin) { setSize(320, 200); }
};

Zentil::ZentilOS* createWithEditor(Zentil::ZentilCallback* callback, long)
{
    auto* plugin = new Zentil::ZentilOS(callback);
    plugin->setEditor(new SizedEditor(plugin));
    return plugin;
}

} // namespace

TEST(Vst3X11View, EmbedsInTheHostWindowAndRunsFromItsRunLoop)
{
    TestSupport::X11HostWindow host;
    if (!host.ok())
        ORL_SKIP_OR_FAIL_WITHOUT_X11("no X server (run under xvfb-run)");

    Zentil::ZentilFX_Description d;
    d.name = "Test";
    d.stereoInputs = d.stereoOutputs = d.programs = 1;
    auto* vst = new Zentil_VST3(0, d, &createWithEditor);
    ASSERT_EQ(vst->initialize(nullptr), kResultOk);
    vst->setEditorAccessFactory(&makeVst3EditorAccessX11);
    IPlugView* view = vst->createView("editor");
    ASSERT_NE(view, nullptr);
    vst3host::PlugFrame frame;
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(host.handle(), "X11EmbedWindowID"), kResultOk);
    ASSERT_EQ(frame.handlers.size(), 1u);
    EXPECT_GE(frame.handlers[0].second, 0) << "the X connection's descriptor";
    EXPECT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(host.childCountSettlingAt(1, [&] { frame.step(); }), 1) << "the editor's window is a child of the host's";

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(host.childCountSettlingAt(0), 0);
    view->release();
    vst->terminate();
    vst->release();
}
