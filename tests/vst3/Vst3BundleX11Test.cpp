// The shipped bundle on a real X server (run under xvfb-run): its editor opens on the X11 platform frame, a
// child window of the host's window that the host's run loop drives through the X connection's descriptor.
// A bundle that carried the headless frame would show no window and hand over no descriptor.
#include "tests/support/PrivateHome.h"
#include "tests/support/X11HostWindow.h"
#include "tests/support/X11Required.h"
#include "tests/vst3/Vst3TestSupport.h"
#include "tools/vst3_host/Vst3HostObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TestSupport::PrivateHome gHome;

// Hosts keep a bundle loaded for the life of the process, and so does this test: the toolkit's event loop
// inside the bundle is never destroyed, so unloading would leave it behind. Instances are each test's own.
vst3host::Vst3Module& loadedBundle()
{
    static auto* module = [] {
        auto* m = new vst3host::Vst3Module();
        std::string error;
        EXPECT_TRUE(m->load(vst3test::bundlePath(), error)) << error;
        return m;
    }();
    return *module;
}

} // namespace

TEST(Vst3BundleX11, EditorOpensOnTheX11FrameInTheHostWindow)
{
    TestSupport::X11HostWindow host;
    if (!host.ok())
        ORL_SKIP_OR_FAIL_WITHOUT_X11("no X server (run under xvfb-run)");
    vst3host::ComponentHandler handler;
    vst3host::Vst3Instance instance;
    ASSERT_TRUE(vst3test::createFirstClass(loadedBundle(), instance, handler));

    Steinberg::IPlugView* view = instance.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    vst3host::PlugFrame frame;
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(host.handle(), "X11EmbedWindowID"), Steinberg::kResultOk);
    ASSERT_EQ(frame.handlers.size(), 1u) << "the run loop watches the X connection";
    EXPECT_GE(frame.handlers[0].second, 0);
    EXPECT_EQ(host.childCountSettlingAt(1, [&] { frame.step(); }), 1) << "the editor's window is a child of the host's";

    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_EQ(host.childCountSettlingAt(0), 0);
    view->release();
    instance.release();
}
