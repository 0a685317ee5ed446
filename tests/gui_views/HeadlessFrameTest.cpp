/*
 * Exercises the scripted headless platform frame directly. Menu choices and file-dialog results
 * are queued ahead and handed out one per request, and every request is recorded. A text field can
 * be typed into, then committed with Return or cancelled with Escape. Size and mouse position are
 * set by hand, and the last test checks that opening an editor twice releases the first frame.
 */
#include "ViewTestSupport.h"

#include "gui/views/ITextEditCallback.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ViewTest;

namespace {

struct HeadlessFixture : ::testing::Test {
    // h is the platform frame seen through getOSFrame as the headless type; TearDown's forget
    // releases the frame.
    CFrame* frame = new CFrame(CRect(0, 0, 120, 80), nullptr, nullptr);
    CFrameHeadless* h = dynamic_cast<CFrameHeadless*>(frame->getOSFrame());
    void TearDown() override { frame->forget(); }
};

TEST_F(HeadlessFixture, ScriptedMenuChoices)
{
    PlatformMenuRequest request;
    request.menus.resize(2);
    request.menus[0].items.resize(3);
    request.menus[1].items.resize(2);
    // With nothing queued, a menu comes back unchosen; queued choices are then used in order, one
    // per popUpMenu call.
    EXPECT_FALSE(frame->popUpMenu(request).chosen());
    h->queueMenuChoice(PlatformMenuChoice{1, 1});
    h->queueMenuChoice(PlatformMenuChoice{0, 7});  // outside the menu: nothing chosen
    const PlatformMenuChoice first = frame->popUpMenu(request);
    EXPECT_TRUE(first.chosen());
    EXPECT_EQ(first.menu, 1);
    EXPECT_EQ(first.index, 1);
    EXPECT_FALSE(frame->popUpMenu(request).chosen());
    // All three calls, answered or not, are kept in menuRequests.
    EXPECT_EQ(h->menuRequests().size(), 3u);
}

TEST_F(HeadlessFixture, ScriptedFileDialogs)
{
    PlatformFileDialogRequest request;
    request.mode = PlatformFileDialogRequest::kSave;
    // An unanswered dialog is not confirmed; the queued answer is returned as given to the next
    // call, and both requests are kept along with their mode.
    EXPECT_FALSE(frame->runFileDialog(request).confirmed);
    PlatformFileDialogResult answer;
    answer.confirmed = true;
    answer.paths = {"/tmp/a.fxPreset"};
    h->queueFileDialogResult(answer);
    const PlatformFileDialogResult got = frame->runFileDialog(request);
    EXPECT_TRUE(got.confirmed);
    ASSERT_EQ(got.paths.size(), 1u);
    EXPECT_EQ(got.paths[0], "/tmp/a.fxPreset");
    ASSERT_EQ(h->fileDialogRequests().size(), 2u);
    EXPECT_EQ(h->fileDialogRequests()[0].mode, PlatformFileDialogRequest::kSave);
}

// A value field's side of the text field: it deletes the field when the field loses focus.
struct Field : ITextEditCallback {
    std::unique_ptr<IOSTextEdit> edit;
    std::string committed = "none";
    CColor textEditGetBackColor() const override { return kBlackCColor; }
    CColor textEditGetFontColor() const override { return kWhiteCColor; }
    double textEditGetEditFontSize() const override { return 9; }
    CHoriTxtAlign textEditGetHoriTxtAlign() const override { return kTextAlignCenter; }
    const char* textEditGetText() const override { return "1.00"; }
    CRect textEditGetSize() const override { return CRect(5, 5, 50, 20); }
    CRect textEditGetVisibleSize() const override { return textEditGetSize(); }
    CPoint textEditGetTextInset() const override { return CPoint(); }
    void textEditLooseFocus(bool commit) override
    {
        // The typed text is read before reset, because reset destroys the edit the text comes
        // from.
        committed = commit ? edit->getText() : "cancelled";
        edit.reset();
    }
    bool textEditOnKeyDown(const AmbriKeyCode&) override { return false; }
    void convertPluginToWorld(CRect&) override {}
};

TEST_F(HeadlessFixture, TextFieldTypedAndCommitted)
{
    Field field;
    // createOSTextEdit makes this the frame's active edit, filled from the callback's text and
    // rectangle.
    field.edit.reset(frame->createOSTextEdit(&field, nullptr));
    ASSERT_NE(h->activeTextEdit(), nullptr);
    EXPECT_STREQ(h->activeTextEdit()->getText(), "1.00");
    EXPECT_EQ(fmt(h->activeTextEdit()->getRect()), "5,5,50,20");
    h->activeTextEdit()->type("2.5");
    // Return commits the typed text and ends the edit, leaving no active edit; Escape on a fresh
    // edit reports a cancel instead.
    h->activeTextEdit()->pressReturn();
    EXPECT_EQ(field.committed, "2.5");
    EXPECT_EQ(h->activeTextEdit(), nullptr);
    field.edit.reset(frame->createOSTextEdit(&field, nullptr));
    h->activeTextEdit()->pressEscape();
    EXPECT_EQ(field.committed, "cancelled");
}

TEST_F(HeadlessFixture, SizeAndMouse)
{
    CRect size;
    EXPECT_TRUE(frame->getSize(size));
    EXPECT_EQ(fmt(size), "0,0,120,80");
    // setMouse given only a position leaves no buttons, and the button query then returns false.
    h->setMouse(CPoint(7, 8));
    CPoint p;
    EXPECT_TRUE(h->getCurrentMousePosition(p));
    EXPECT_EQ(fmt(p), "7,8");
    long b = 0;
    EXPECT_FALSE(h->getCurrentMouseButtons(b));
}

TEST(EditorOpenTwice, SecondOpenReleasesTheFirstFrame)
{
    TestEditor editor(nullptr, 50, 50);
    Log log;
    bool firstGone = false;
    editor.build = [&](CFrame* f) {
        auto* v = new RecordingView("V", CRect(0, 0, 5, 5), &log);
        // Only the view built into the first, empty frame gets the destroy hook; the second open
        // runs with build cleared, so firstGone can only be set by releasing the first frame.
        if (!firstGone && f->getNbViews() == 0)
            v->onDestroyed = [&] { firstGone = true; };
        f->addView(v);
    };
    editor.open(nullptr);
    editor.build = nullptr;
    editor.open(nullptr);
    EXPECT_TRUE(firstGone);
    editor.close();
}

} // namespace
