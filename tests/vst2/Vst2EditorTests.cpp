// The editor opcodes through the test host, on a fake plug-in object whose editor draws into the headless
// platform frame.
#include "adapters/vst2/CZentilVST2_Editor.h"
#include "adapters/vst2/ZentilVST.h"
#include "framework/IdleList.h"
#include "gui/drawing/CColor.h"
#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"
#include "platform/eventloop/EventLoop.h"
#include "tests/support/StateGuards.h"
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

using namespace Vst2;
using namespace Vst2Test;

namespace {

class FakeEditor : public Ambri::CAmbriselEditor {
public:
    explicit FakeEditor(Zentil::ZentilOS* plugin) : CAmbriselEditor(plugin) { setSize(600, 400); }
    void prepeareGUI(Ambri::CFrame* frame) override { frame->setBackgroundColor(Ambri::MakeCColor(0, 0, 64, 255)); }
    bool onKeyDown(Ambri::AmbriKeyCode& key) override
    {
        lastKey = key;
        return true;
    }
    bool onKeyUp(Ambri::AmbriKeyCode&) override { return false; }
    bool onWheel(float distance) override
    {
        wheel += distance;
        return true;
    }
    void idle() override
    {
        ++idles;
        CAmbriselEditor::idle();
    }
    Ambri::AmbriKeyCode lastKey;
    float wheel = 0.0f;
    int idles = 0;
};

Zentil::ZentilOS* createWithEditor(Zentil::ZentilCallback* callback, long id)
{
    auto* plugin = new FakePlugin(callback);
    plugin->setEditor(new FakeEditor(plugin));
    (void)id;
    return plugin;
}

// The editor's idle list and timers run on the event loop all instances share, where an earlier editor may
// have left the list's timer overdue: here the loop's time moves only when the test moves it, and timers
// already due run before the test starts.
struct Vst2Editor : ::testing::Test {
    void SetUp() override
    {
        Platform::GetCurrentEventLoop().runDue();
        Zentil::ZentilPluginList list;
        auto d = fakeDescription(9, "Editor");
        list.push_back(d);
        host.useEntry([list](HostCallback callback) {
            return (new ZentilVST(callback, list, &createWithEditor))->getAeffect();
        });
        ASSERT_NE(host.create(), nullptr);
        host.start(44100.0f, 128);
        editor = static_cast<FakeEditor*>(
            static_cast<ZentilVST*>(AudioEffectX::fromAeffect(host.effect()))->getPlugin()->getEditor());
    }
    Platform::ManualClock clock{1000};
    TestSupport::EventLoopClockGuard useClock{&clock};
    Vst2TestHost host;
    FakeEditor* editor = nullptr;
};

TEST_F(Vst2Editor, ReportsItsRectangleAndTheEditorFlag)
{
    EXPECT_TRUE(host.effect()->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 400);
    EXPECT_EQ(rect->right, 600);
}

TEST_F(Vst2Editor, OpensIdlesAndClosesOnTheHeadlessFrame)
{
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 1);
    ASSERT_TRUE(editor->isOpen());
    ASSERT_NE(editor->getFrame(), nullptr);
    auto* headless = dynamic_cast<Ambri::CFrameHeadless*>(editor->getFrame()->getOSFrame());
    ASSERT_NE(headless, nullptr);
    const int before = editor->idles;
    EXPECT_EQ(host.dispatch(effEditIdle), 1);
    EXPECT_EQ(editor->idles, before + 1);
    // Once the idle list's interval has passed, the host's idle call runs its tick as well.
    clock.advance(static_cast<uint64_t>(Zentil::idleList.getInterval()));
    EXPECT_EQ(host.dispatch(effEditIdle), 1);
    EXPECT_EQ(editor->idles, before + 3);
    headless->presentNow();
    const Platform::PresentedImage* image = headless->presentSink().last();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 600u);
    // The background, blue in the first byte.
    EXPECT_EQ(image->bgrx[0], 64);
    EXPECT_EQ(host.dispatch(effEditDraw, 0, 0, nullptr), 0);
    EXPECT_EQ(host.dispatch(effEditMouse, 10, 10), 0);
    host.dispatch(effEditClose);
    EXPECT_FALSE(editor->isOpen());
}

TEST_F(Vst2Editor, KeysKeepTheirModifierBitsAndTheWheelReachesTheEditor)
{
    host.dispatch(effEditOpen, 0, 0, nullptr);
    EXPECT_EQ(host.dispatch(effEditKeyDown, 'a', 0, nullptr, 5.0f), 1);
    EXPECT_EQ(editor->lastKey.character, 'a');
    EXPECT_EQ(editor->lastKey.modifier, 0x05);
    EXPECT_EQ(host.dispatch(effEditKeyUp, 'a', 0, nullptr, 5.0f), 0);
    float ignored = 0.0f;
    EXPECT_EQ(host.dispatch(effVendorSpecific, fourCC('s', 't', 'C', 'A'), fourCC('W', 'h', 'e', 'e'), &ignored, 1.0f), 1);
    EXPECT_FLOAT_EQ(editor->wheel, 1.0f);
    host.dispatch(effEditClose);
    // A closed editor takes the wheel too.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fourCC('s', 't', 'C', 'a'), fourCC('W', 'h', 'e', 'e'), &ignored, 1.0f), 1);
}

// Hosts that pair the editor calls badly: nothing crashes, and the editor ends closed.
TEST_F(Vst2Editor, UnpairedOpenAndCloseAreHarmless)
{
    host.dispatch(effEditClose);
    host.dispatch(effEditIdle);
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 1);
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 1);
    EXPECT_TRUE(editor->isOpen());
    host.dispatch(effEditIdle);
    host.dispatch(effEditClose);
    host.dispatch(effEditClose);
    EXPECT_FALSE(editor->isOpen());
    // Closing the plug-in with its window still open.
    host.dispatch(effEditOpen, 0, 0, nullptr);
    host.close();
}

} // namespace
