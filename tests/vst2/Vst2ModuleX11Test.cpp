// The shipped VST 2 module on a real X server (run under xvfb-run): its editor opens on the X11 platform
// frame, a child window of the window the host hands to effEditOpen, and goes with effEditClose. A module
// that carried the headless frame would show no window.
#include "tests/support/PrivateHome.h"
#include "tests/support/X11HostWindow.h"
#include "tests/support/X11Required.h"
#include "tools/vst2_testhost/Vst2TestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TestSupport::PrivateHome gHome;

} // namespace

TEST(Vst2ModuleX11, EditorOpensOnTheX11FrameInTheHostWindow)
{
    TestSupport::X11HostWindow host;
    if (!host.ok())
        ORL_SKIP_OR_FAIL_WITHOUT_X11("no X server (run under xvfb-run)");
    Vst2TestHost vst;
    std::string error;
    ASSERT_TRUE(vst.loadModule(ORL_VST2_MODULE, error)) << error;
    ASSERT_TRUE(vst.start(48000.0f, 256));
    ASSERT_EQ(vst.dispatch(Vst2::effEditOpen, 0, 0, host.handle()), 1);
    EXPECT_EQ(host.childCountSettlingAt(1, [&] { vst.dispatch(Vst2::effEditIdle); }), 1)
        << "the editor's window is a child of the host's";

    vst.dispatch(Vst2::effEditClose);
    EXPECT_EQ(host.childCountSettlingAt(0), 0);
    vst.close();
}
