// The message box as the toolkit draws it, apart from any window: text made safe to show, wrapped to the
// box and cut to its height with an ellipsis; buttons in the order added with the default first; and the
// keys and clicks that answer it.
#include "gui/popup/AlertNavigator.h"
#include "gui/popup/AlertPainter.h"

#include "SDKs/CORE/PreferenceDomain.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/popup/PopupSurface.h"
#include "gui/views/CFrame.h"
#include "platform/alerts/AlertPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ambri;

struct ReadableCase {
    const char* what;
    std::string in;
    std::string out;
};

TEST(AlertText, BadBytesAndControlCharactersAreReplaced)
{
    const ReadableCase cases[] = {
        {"plain text and UTF-8 stay", "Caf\xC3\xA9 \xE2\x82\xAC 100% \xF0\x9F\x8E\xB5", "Caf\xC3\xA9 \xE2\x82\xAC 100% \xF0\x9F\x8E\xB5"},
        {"a lead byte without its continuation", "a\xC3(b", "a?(b"},
        {"stray continuation and invalid bytes", "\x80x\xFF\xFE", "?x??"},
        {"overlong form of '/'", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"cut at the end", "ok\xE2\x82", "ok??"},
        {"line ends become '\\n'", "a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"tab, bell, escape, DEL and C1 controls become blanks", "a\tb\x07\x1B\x7F\xC2\x85z", "a b    z"},
    };
    // Besides the exact text, every result must pass the preference code's UTF-8 check, so
    // whatever readable returns is valid UTF-8 in every case listed.
    for (const ReadableCase& c : cases) {
        const std::string shown = AlertPainter::readable(c.in);
        EXPECT_EQ(shown, c.out) << c.what;
        EXPECT_TRUE(Core::Preferences::isValidUtf8(shown.data(), shown.size())) << c.what;
    }
}

// The layout tests build AlertPainter on a 100 by 80 frame. The third constructor argument is the
// height the box may use, so the frame size does not bound the layout.
class AlertLayout : public ::testing::Test {
protected:
    // The width of a line as the box draws it.
    double width(const AlertPainter::Line& line)
    {
        // Measures on a 1 by 1 surface with the font and size the painter uses for that line: the
        // title size when bold, the text size otherwise. The surface only provides a context and
        // nothing is drawn; forget releases the context before the surface goes out of scope.
        PopupSurface surface;
        surface.resize(1, 1);
        CDrawContext* context = surface.createContext(&frame_);
        context->setFont(kNormalFont, line.bold ? AlertPainter::kTitleSize : AlertPainter::kTextSize, line.bold ? 1 : 0);
        const double w = context->getStringWidth(line.text.c_str());
        context->forget();
        return w;
    }
    // Builds the alert value the painter reads; the button list comes in by value and is moved
    // into the alert.
    static Platform::Alert alert(const std::string& title, const std::string& text, std::vector<std::string> buttons)
    {
        Platform::Alert a;
        a.title = title;
        a.text = text;
        a.buttons = std::move(buttons);
        return a;
    }

    CFrame frame_{CRect(0, 0, 100, 80), nullptr, nullptr};
};

TEST_F(AlertLayout, LinesWrapInsideTheTextAreaAndLongWordsBreak)
{
    // A 200-character word with no space cannot fit on one line, so the painter must split it
    // across lines.
    const std::string word(200, 'W');
    const AlertPainter painter(&frame_, alert("Preset Exists", "one two three four five six seven eight nine ten eleven "
                                                              "twelve thirteen fourteen fifteen\n\n" + word + "\nlast",
                                              {"Cancel", "Ok"}),
                               600);
    const CRect area = painter.textArea();
    // The title, the wrapped words, the empty line, the broken word and "last" give at least six
    // lines.
    ASSERT_GE(painter.lines().size(), 6u);
    EXPECT_TRUE(painter.lines()[0].bold);
    EXPECT_EQ(painter.lines()[0].text, "Preset Exists");
    std::string joined;
    for (const AlertPainter::Line& line : painter.lines()) {
        // The measured width may exceed the text area by at most 0.01 to absorb rounding in the
        // string width. Each line's box must lie wholly inside the area.
        EXPECT_LE(width(line), area.width() + 0.01) << line.text;
        EXPECT_GE(line.box.left, area.left);
        EXPECT_LE(line.box.right, area.right);
        EXPECT_GE(line.box.top, area.top);
        EXPECT_LE(line.box.bottom, area.bottom);
        // Only body lines are joined, each followed by '|', so "a||b" means an empty line between
        // a and b.
        if (!line.bold)
            joined += line.text + "|";
    }
    // Words stay whole and in order; the empty line stays; the long word comes back whole when joined.
    EXPECT_EQ(joined.find("one two"), 0u) << joined;
    // " fifteen||W" shows that the blank line from "\n\n" is kept as its own empty line and that
    // the long word starts on the line after it.
    EXPECT_NE(joined.find(" fifteen||W"), std::string::npos) << joined;
    // Collecting every W from the joined text and comparing the result with the original word
    // checks that breaking the word lost or added none.
    std::string ws;
    for (char c : joined)
        if (c == 'W')
            ws += c;
    EXPECT_EQ(ws, word);
    EXPECT_NE(joined.find("|last|"), std::string::npos) << joined;
    // Line breaks in the source text end lines; no line's text keeps a '\n'.
    EXPECT_FALSE(joined.find('\n') != std::string::npos);
}

TEST_F(AlertLayout, TooManyLinesEndInAnEllipsisWithinTheHeight)
{
    // 80 short lines, far more than either height limit can hold.
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "line " + std::to_string(i) + "\n";
    for (double limit : {200.0, 400.0}) {
        const AlertPainter painter(&frame_, alert("Title", text, {"Ok"}), limit);
        // The whole box, not just the text, must fit the limit. The last kept line must end with
        // the three-byte UTF-8 ellipsis and sit above the first button, and the button must keep
        // the bottom margin, with 0.01 slack for rounding.
        EXPECT_LE(painter.size().height(), limit);
        ASSERT_FALSE(painter.lines().empty());
        const std::string& last = painter.lines().back().text;
        EXPECT_EQ(last.substr(last.size() - 3), "\xE2\x80\xA6") << last;
        EXPECT_LE(painter.lines().back().box.bottom, painter.buttons()[0].top);
        EXPECT_LE(painter.buttons()[0].bottom, painter.size().bottom - AlertPainter::kMargin + 0.01);
    }
    // The taller limit keeps more lines, so the cut depends on the limit rather than on a fixed
    // count.
    const AlertPainter small(&frame_, alert("Title", text, {"Ok"}), 200);
    const AlertPainter tall(&frame_, alert("Title", text, {"Ok"}), 400);
    EXPECT_LT(small.lines().size(), tall.lines().size());
    // Far too little room still leaves a usable box.
    const AlertPainter tiny(&frame_, alert("Title", text, {"Ok"}), 10);
    // With a 10-pixel limit the box is not shrunk below kMinHeight, so its height then exceeds the
    // limit.
    EXPECT_EQ(tiny.size().height(), AlertPainter::kMinHeight);
}

TEST_F(AlertLayout, ButtonsLeftToRightInTheOrderAddedAndHitTested)
{
    const AlertPainter painter(&frame_, alert("Question", "Proceed?", {"No", "Yes"}), 600);
    ASSERT_EQ(painter.buttons().size(), 2u);
    const CRect no = painter.buttons()[0];
    const CRect yes = painter.buttons()[1];
    // "No" is added first and lies wholly left of "Yes"; the last button is aligned with the right
    // margin.
    EXPECT_LT(no.right, yes.left);
    EXPECT_EQ(yes.right, painter.size().right - AlertPainter::kMargin);
    // buttonAt gives the index of the button under a point, checked just inside opposite corners,
    // and -1 for a point in the gap right of No.
    EXPECT_EQ(painter.buttonAt(CPoint(no.left + 2, no.top + 2)), 0);
    EXPECT_EQ(painter.buttonAt(CPoint(yes.right - 1, yes.bottom - 1)), 1);
    EXPECT_EQ(painter.buttonAt(CPoint(no.right + 1, no.top + 2)), -1);

    // The default button is the filled one.
    PopupSurface surface;
    painter.paint(&frame_, -1, -1, surface);
    // Reads one pixel at four bytes per pixel, finding the row start from the stride. Bytes 2, 1
    // and 0 go into the high, middle and low bytes of the result, and the expected values are
    // written in that order.
    auto pixel = [&](double x, double y) {
        const uint8_t* p = surface.pixels() + int(y) * surface.stride() + int(x) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // The sample point is three pixels inside each button's bottom-left corner, clear of the
    // border. No, the first and default button, must show one colour and Yes the other.
    EXPECT_EQ(pixel(no.left + 3, no.bottom - 3), 0x3465A4u);
    EXPECT_EQ(pixel(yes.left + 3, yes.bottom - 3), 0xE2E2E2u);
}

// A key event with only the virtual key and the modifier set.
AmbriKeyCode vk(unsigned char v, unsigned char modifier = 0)
{
    AmbriKeyCode k;
    k.virt = v;
    k.modifier = modifier;
    return k;
}

// The keys are fed in order to a fresh navigator; answer is the index it must end with, and -1
// means not answered.
struct KeyCase {
    const char* what;
    std::vector<std::string> buttons;
    std::vector<AmbriKeyCode> keys;
    long answer;
};

TEST(AlertKeys, ReturnEscapeTabAndSpace)
{
    const std::vector<std::string> noYes = {"No", "Yes"};
    const std::vector<std::string> cancelOk = {"Cancel", "Ok"};
    const std::vector<std::string> ok = {"Ok"};
    const std::vector<std::string> keepDrop = {"Keep", "Drop", "Cancel"};
    // Button 0 is the default. Escape answers the button titled Cancel wherever it sits, and gives
    // index 0 for No/Yes and for a single Ok. Tab moves right and wraps: three Tabs over
    // Keep/Drop/Cancel go 1, 2 and back to 0. Arrows stop at the ends: Right, Right, Left, Right
    // leaves index 1.
    const KeyCase cases[] = {
        {"Return answers the default (No)", noYes, {vk(kVKeyReturn)}, 0},
        {"Enter answers the default (Cancel)", cancelOk, {vk(kVKeyEnter)}, 0},
        {"Escape answers No", noYes, {vk(kVKeyEscape)}, 0},
        {"Escape answers Cancel wherever it is", keepDrop, {vk(kVKeyEscape)}, 2},
        {"Escape on a single Ok answers it", ok, {vk(kVKeyEscape)}, 0},
        {"Tab then Space answers the second", cancelOk, {vk(kVKeyTab), vk(kVKeySpace)}, 1},
        {"Tab wraps, Shift-Tab goes back", keepDrop, {vk(kVKeyTab), vk(kVKeyTab), vk(kVKeyTab), vk(kVKeyTab, kKeyModShift), vk(kVKeySpace)}, 2},
        {"arrows stop at the ends", noYes, {vk(kVKeyRight), vk(kVKeyRight), vk(kVKeyLeft), vk(kVKeyRight), vk(kVKeySpace)}, 1},
        // After Tab or an arrow has moved the focus, Return and Enter answer the focused button; Escape still cancels.
        {"Return after a Tab answers the focused button", noYes, {vk(kVKeyTab), vk(kVKeyReturn)}, 1},
        {"Enter after a Tab answers the focused button", keepDrop, {vk(kVKeyTab), vk(kVKeyEnter)}, 1},
        {"Return after an arrow answers the focused button", cancelOk, {vk(kVKeyRight), vk(kVKeyReturn)}, 1},
        {"Tab round to the default, Return answers it", keepDrop, {vk(kVKeyTab), vk(kVKeyTab), vk(kVKeyTab), vk(kVKeyReturn)}, 0},
        {"Escape after a Tab answers Cancel", cancelOk, {vk(kVKeyTab), vk(kVKeyEscape)}, 0},
        {"Escape after a Tab answers Cancel wherever it is", keepDrop, {vk(kVKeyTab), vk(kVKeyEscape)}, 2},
        {"other keys do nothing", noYes, {vk(kVKeyDown), vk(kVKeyUp)}, -1},
    };
    // Each case gets its own navigator, so focus from one case never carries into the next.
    for (const KeyCase& c : cases) {
        AlertNavigator navigator(c.buttons);
        for (const AmbriKeyCode& k : c.keys)
            navigator.onKey(k);
        EXPECT_EQ(navigator.answer(), c.answer) << c.what;
    }
}

TEST(AlertKeys, AReleaseOverThePressedButtonAnswersIt)
{
    // press records the button under the pointer, or -1 for outside every button. A release
    // answers only when it is over that same pressed button.
    AlertNavigator navigator({"Cancel", "Ok"});
    navigator.press(1);
    navigator.release(0); // slid off to another button: nothing
    EXPECT_FALSE(navigator.answered());
    navigator.press(-1);
    navigator.release(1); // pressed outside: nothing
    EXPECT_FALSE(navigator.answered());
    navigator.press(1);
    EXPECT_EQ(navigator.pressed(), 1);
    navigator.release(1);
    EXPECT_EQ(navigator.answer(), 1);
    // Once answered, further keys leave the answer unchanged.
    navigator.onKey(vk(kVKeyReturn)); // answered once and for all
    EXPECT_EQ(navigator.answer(), 1);
}

} // namespace
