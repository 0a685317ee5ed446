// The VST 3 view on a real X server (run under xvfb-run): the toolkit's editor opens as a child of the host's
// window, the host's run loop gets the connection's descriptor and a timer, and removal takes the window away.
#include "adapters/vst3/CAmbriselEditorAccessX11.h"
#include "adapters/vst3/Zentil_VST3.h"
#include "framework/ZentilOS.h"
#include "gui/views/CAmbriselEditor.h"
#include "tools/vst3_host/Vst3HostObjects.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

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

int childCount(xcb_connection_t* c, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return -1;
    const int n = xcb_query_tree_children_length(tree);
    std::free(tree);
    return n;
}

} // namespace

TEST(Vst3X11View, EmbedsInTheHostWindowAndRunsFromItsRunLoop)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        GTEST_SKIP() << "no X server (run under xvfb-run)";
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t host = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, host, screen->root, 0, 0, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(c, host);
    xcb_flush(c);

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
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(host)), "X11EmbedWindowID"), kResultOk);
    ASSERT_EQ(frame.handlers.size(), 1u);
    EXPECT_GE(frame.handlers[0].second, 0) << "the X connection's descriptor";
    EXPECT_EQ(frame.timers.size(), 1u);
    for (int i = 0; i < 5; ++i)
        frame.step();
    EXPECT_EQ(childCount(c, host), 1) << "the editor's window is a child of the host's";

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(childCount(c, host), 0);
    view->release();
    vst->terminate();
    vst->release();
    xcb_destroy_window(c, host);
    xcb_disconnect(c);
}
