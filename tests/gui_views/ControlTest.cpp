/*
 * Tests a control's edit gestures and reset. The host side goes through the plugin and the
 * listener side is notified separately, and the log shows how the two interleave. The fixture
 * opens an editor with a container holding one slider, tag 7, attached to the level parameter, and
 * clears the log afterwards. The tests then check that every way a gesture can end sends begin and
 * end once on each side, including removal or closing mid-gesture. They also cover the readout
 * text, visibility driven by a parameter, and what a copy keeps.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

struct ControlFixture : ::testing::Test {
    Log log;
    RecordingPlugin plugin{&log};
    Zentil::ParameterProperty level;
    Zentil::ParameterProperty show;
    RecordingListener listener{&log};
    TestEditor editor{&plugin, 200, 100};
    TestSlider* slider = nullptr;
    CViewContainer* box = nullptr;

    // The log is cleared after opening, so only the test's own actions are counted.
    void SetUp() override
    {
        setupLevel(level);
        setupLevel(show, "Show");
        editor.build = [this](CFrame* frame) {
            box = new CViewContainer(CRect(0, 0, 100, 100));
            slider = new TestSlider(CRect(10, 0, 30, 100), &listener, 7, &level);
            box->addView(slider);
            frame->addView(box);
        };
        ASSERT_TRUE(editor.open(nullptr));
        log.clear();
    }
    void TearDown() override { editor.close(); }
    CFrameHeadless* h() { return editor.headless(); }
    size_t count(const std::string& prefix) const { return log.with(prefix).size(); }
    // Checks both the begin and the end count on each side, so an unmatched begin or end fails.
    void expectPairs(size_t host, size_t heard, const std::string& what)
    {
        EXPECT_EQ(count("host begin"), host) << what << ": " << log.joined();
        EXPECT_EQ(count("host end"), host) << what << ": " << log.joined();
        EXPECT_EQ(count("listener begin"), heard) << what << ": " << log.joined();
        EXPECT_EQ(count("listener end"), heard) << what << ": " << log.joined();
    }
};

// A control with no frame, editor or parameter.
TEST(Control, DirtyFlagsAndBounce)
{
    struct Plain : CControl {
        Plain() : CControl(CRect(0, 0, 10, 10)) {}
        void draw(CDrawContext*) override {}
        CView* newCopy() const override { return nullptr; }
    } c;
    // A new control starts dirty.
    EXPECT_TRUE(c.isDirty());
    c.setDirty(false);
    EXPECT_FALSE(c.isDirty());
    c.setValue(0.5f);
    EXPECT_TRUE(c.isDirty());
    c.setValue(-1.0f);
    c.setDirty(true);
    EXPECT_FLOAT_EQ(c.getOldValue(), 0.0f);
    // bounceValue clamps to 0..1: 1.5 becomes 1, -0.2 becomes 0, and 0.3 stays.
    const float rows[][2] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& row : rows) {
        c.setValue(row[0]);
        c.bounceValue();
        EXPECT_FLOAT_EQ(c.getValue(), row[1]);
    }
    EXPECT_TRUE(c.isTypeOf("CControl"));
    // isTypeOf accepts CControl even though getClassName still reports "CView".
    EXPECT_STREQ(c.getClassName(), "CView");
}

TEST_F(ControlFixture, ResetGestureSequence)
{
    // The left button alone does not reset. The middle button resets and takes focus. The
    // listener's begin comes before the host's and its end after it, and the parameter ends at
    // 0.25.
    EXPECT_FALSE(slider->checkDefaultValue(kButtonLeft));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(slider->checkDefaultValue(kButtonMiddle));
    EXPECT_EQ(log.joined(), "listener begin 7; host begin Level; host perform Level; listener value 7; host end Level; "
                            "listener end 7");
    EXPECT_FLOAT_EQ(level.getCurrentValue_normalized(), 0.25f);
    EXPECT_EQ(editor.getFrame()->getFocusView(), slider);
}

TEST_F(ControlFixture, ResetWithoutParameterUsesTheDefaultField)
{
    // With no parameter, command-left resets the control to 0.5. Only the listener hears the
    // value.
    auto* lone = new TestSlider(CRect(40, 0, 50, 10), &listener, 9, nullptr);
    box->addView(lone);
    lone->setValue(0.9f);
    EXPECT_TRUE(lone->checkDefaultValue(kButtonLeft | kModCommand));
    EXPECT_FLOAT_EQ(lone->getValue(), 0.5f);
    EXPECT_EQ(count("listener value 9"), 1u);
    EXPECT_EQ(count("host"), 0u);
}

// Every way a gesture can end pairs begin and end once, on the host side and on the listener side.
TEST_F(ControlFixture, EditPairingTable)
{
    struct Row {
        const char* what;
        size_t host;  // pairs the host hears
        size_t heard; // pairs the listener hears
        std::function<void(ControlFixture&)> run;
    } rows[] = {
        {"drag and release", 1, 1,
         [](ControlFixture& f) {
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft);
             f.h()->deliverMouseMoved(CPoint(20, 40), kButtonLeft);
             f.h()->deliverMouseUp(CPoint(20, 40), kButtonLeft);
         }},
        {"second button during the drag", 2, 2,
         [](ControlFixture& f) {
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft);
             // The press ends the first drag; it holds the left button too, so a second drag begins,
             // and the next release ends that one.
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft | kButtonRight);
             f.h()->deliverMouseUp(CPoint(20, 50), kButtonRight);
             f.h()->deliverMouseUp(CPoint(20, 50), kButtonLeft);
         }},
        {"window closes during the drag", 1, 1,
         [](ControlFixture& f) {
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft);
             // Closing the editor mid-drag still ends the gesture on both sides.
             f.editor.close();
         }},
        {"control removed during the drag", 1, 1,
         [](ControlFixture& f) {
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft);
             // The control is gone before the release, which must not produce a second end.
             f.box->removeView(f.slider, true);
             f.h()->deliverMouseUp(CPoint(20, 50), kButtonLeft);
         }},
        {"listener removes the control at begin", 0, 1,
         [](ControlFixture& f) {
             // The host never hears a begin, so it hears no end either.
             f.listener.hook = [&f](const std::string& what, CControl* c) {
                 if (what == "begin")
                     f.box->removeView(c, true);
             };
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft);
             f.h()->deliverMouseUp(CPoint(20, 50), kButtonLeft);
         }},
        {"listener removes the control on a value", 1, 1,
         [](ControlFixture& f) {
             f.listener.hook = [&f](const std::string& what, CControl* c) {
                 if (what == "value")
                     f.box->removeView(c, true);
             };
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft);
             f.h()->deliverMouseMoved(CPoint(20, 40), kButtonLeft);
             f.h()->deliverMouseUp(CPoint(20, 50), kButtonLeft);
         }},
        {"listener removes the control at the end", 1, 1,
         [](ControlFixture& f) {
             f.listener.hook = [&f](const std::string& what, CControl* c) {
                 if (what == "end")
                     f.box->removeView(c, true);
             };
             f.h()->deliverMouseDown(CPoint(20, 50), kButtonLeft);
             f.h()->deliverMouseUp(CPoint(20, 50), kButtonLeft);
         }},
        {"nested begin and end", 1, 1,
         [](ControlFixture& f) {
             // Nested begins count as one gesture, and the third end, with nothing open, sends
             // nothing.
             f.slider->beginEdit();
             f.slider->beginEdit();
             f.slider->endEdit();
             f.slider->endEdit();
             f.slider->endEdit();
         }},
    };
    // Each row gets a freshly opened editor. The hook is cleared so it cannot reach the next row.
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        row.run(*this);
        expectPairs(row.host, row.heard, row.what);
        listener.hook = nullptr;
    }
}

TEST_F(ControlFixture, EndWithoutBeginSendsNothing)
{
    slider->endEdit();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ControlFixture, ReadoutFollowsTheMouse)
{
    // A frame that keeps the readout text instead of showing it.
    struct ReadoutFrame : CFrame {
        std::string* text;
        ReadoutFrame(std::string* t) : CFrame(CRect(0, 0, 100, 100), nullptr, nullptr), text(t) {}
        void setDataReadOutText(const char* t) override { *text = t; }
    };
    std::string text = "untouched";
    auto* frame = new ReadoutFrame(&text);
    auto* a = new TestSlider(CRect(0, 0, 10, 10), nullptr, 1, &level);
    auto* b = new TestSlider(CRect(20, 0, 30, 10), nullptr, 2, nullptr);
    frame->addView(a);
    frame->addView(b);
    a->setEnabled(false);
    CPoint p(5, 5);
    // Moving over the disabled slider leaves the text alone. Over the slider with no parameter it
    // is emptied, over the enabled one it starts with "Level: ", and away from any control it is
    // emptied again.
    frame->onMouseMoved(p, 0);
    EXPECT_EQ(text, "untouched");
    a->setEnabled(true);
    CPoint q(25, 5);
    frame->onMouseMoved(q, 0);
    EXPECT_EQ(text, "");
    text = "x";
    frame->onMouseMoved(p, 0);
    EXPECT_EQ(text.rfind("Level: ", 0), 0u) << text;
    CPoint away(60, 60);
    frame->onMouseMoved(away, 0);
    EXPECT_EQ(text, "");
    // This frame belongs to no editor, so its children and the frame itself are released here.
    frame->removeAll(true);
    frame->forget();
}

TEST_F(ControlFixture, VisibleParameterHidesAtOnceAndShowsAtIdle)
{
    // A parameter at 0 hides the slider at once, while the value 1 shows it only at the next idle.
    // The property is detached before teardown.
    show.setValue_Normalized(0.0f);
    slider->setVisibleProperty(&show);
    EXPECT_FALSE(slider->getVisibleFlag());
    show.setValue_Normalized(1.0f);
    editor.idle();
    EXPECT_TRUE(slider->getVisibleFlag());
    slider->setVisibleProperty(nullptr);
}

TEST_F(ControlFixture, CopyListensToNoParameter)
{
    // The copy keeps the tag and the listener but is attached to no parameter.
    CView* copy = slider->newCopy();
    auto* c = static_cast<CControl*>(copy);
    EXPECT_EQ(c->getAttachedProperty(), nullptr);
    EXPECT_EQ(c->getTag(), 7);
    EXPECT_EQ(c->getListener(), &listener);
    copy->forget();
}

} // namespace
