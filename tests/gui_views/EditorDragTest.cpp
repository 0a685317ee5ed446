// A small editor on the headless frame: a drag on a slider changes its parameter between one begin-edit
// and one end-edit, redraws only the slider, and the presented pixels show the new value.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

struct DragFixture : ::testing::Test {
    Log log;
    RecordingPlugin plugin{&log};
    Zentil::ParameterProperty level;
    RecordingListener listener{&log};
    TestEditor editor{&plugin, 200, 120};
    TestSlider* slider = nullptr;
    CViewContainer* panel = nullptr;

    void SetUp() override
    {
        setupLevel(level);
        editor.build = [this](CFrame* frame) {
            // A panel at (50, 10) holding the slider at (10, 10, 30, 110) in its own coordinates.
            panel = new CViewContainer(CRect(50, 10, 150, 120));
            panel->setBackgroundColor(MakeCColor(40, 40, 40, 255));
            slider = new TestSlider(CRect(10, 0, 30, 100), &listener, 7, &level);
            panel->addView(slider);
            frame->addView(panel);
        };
        ASSERT_TRUE(editor.open(nullptr));
    }
    void TearDown() override { editor.close(); }
};

TEST_F(DragFixture, DragChangesTheValueInsideOnePairOfEdits)
{
    CFrameHeadless* h = editor.headless();
    ASSERT_NE(h, nullptr);
    // The first picture: the slider at 0 is all black, the panel grey, the frame dark blue.
    EXPECT_EQ(presentedPixel(h, 70, 60), 0x000000u);
    EXPECT_EQ(presentedPixel(h, 55, 60), 0x282828u);
    EXPECT_EQ(presentedPixel(h, 10, 60), 0x000040u);
    const int drawsBefore = slider->draws;
    const size_t presentsBefore = h->presentSink().images().size();
    log.clear();

    // Press at the slider's middle (world 70, 60 = panel 20, 50), drag up and out of the window, release.
    h->deliverMouseDown(CPoint(70, 60), kButtonLeft);
    h->deliverMouseMoved(CPoint(70, 40), kButtonLeft);
    h->deliverMouseMoved(CPoint(300, -50), kButtonLeft);
    h->deliverMouseMoved(CPoint(70, 35), kButtonLeft);
    h->deliverMouseUp(CPoint(300, 300), kButtonLeft);

    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    EXPECT_FLOAT_EQ(level.getCurrentValue_normalized(), 0.75f);
    EXPECT_EQ(log.with("host begin").size(), 1u);
    EXPECT_EQ(log.with("host end").size(), 1u);
    EXPECT_EQ(log.with("listener begin").size(), 1u);
    EXPECT_EQ(log.with("listener end").size(), 1u);
    // The order of one gesture: listener and host hear the begin first and the end last.
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "listener begin 7");
    EXPECT_EQ(log.lines[1], "host begin Level");
    EXPECT_EQ(log.lines[log.lines.size() - 2], "host end Level");
    EXPECT_EQ(log.lines.back(), "listener end 7");
    EXPECT_EQ(log.with("host perform").size(), 4u);
    EXPECT_FALSE(slider->isEditing());

    // Nothing is drawn until idle; then only the slider's rectangle, once, and the result is presented.
    EXPECT_EQ(slider->draws, drawsBefore);
    editor.idle();
    EXPECT_EQ(slider->draws, drawsBefore + 1);
    EXPECT_EQ(h->presentSink().images().size(), presentsBefore + 1);
    EXPECT_EQ(presentedPixel(h, 70, 100), 0xFFFFFFu);  // lower part filled
    EXPECT_EQ(presentedPixel(h, 70, 20), 0x000000u);   // top quarter still black
    EXPECT_EQ(presentedPixel(h, 55, 60), 0x282828u);
    EXPECT_EQ(presentedPixel(h, 10, 60), 0x000040u);

    // A quiet idle renders and presents nothing.
    editor.idle();
    EXPECT_EQ(h->presentSink().images().size(), presentsBefore + 1);
}

TEST_F(DragFixture, HostValueDoesNotOverrideADragAndArrivesAfterIt)
{
    CFrameHeadless* h = editor.headless();
    h->deliverMouseDown(CPoint(70, 60), kButtonLeft);
    level.setValue_Normalized(0.1f);  // automation while the user holds the slider
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    h->deliverMouseUp(CPoint(70, 60), kButtonLeft);
    level.setValue_Normalized(0.2f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);
    editor.idle();
    EXPECT_FALSE(slider->isDirty());
}

} // namespace
