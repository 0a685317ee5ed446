#pragma once
// Look and layout of a message box as the toolkit draws it: a badge for its style, the title in bold and
// the informative text, both wrapped to the box, and its buttons left to right in the order added, the
// default one (the first) filled. Text is made safe to show first: bytes that are not UTF-8 become '?',
// tabs and other control characters blanks, line ends breaks; a word wider than the box is broken, and
// lines beyond the height the box may take end in an ellipsis. Nothing is drawn outside the box.
//
// Threads: user-interface thread only.

#include "gui/CRect.h"

#include <string>
#include <vector>

namespace Platform {
struct Alert;
}

namespace Ambri {

class CFrame;
class PopupSurface;

class AlertPainter {
public:
    static constexpr double kWidth = 420;
    static constexpr double kMargin = 16;
    static constexpr double kBadge = 32;
    static constexpr double kTextLeft = kMargin + kBadge + 14;
    static constexpr double kTitleSize = 13;
    static constexpr double kTitleLine = 18;
    static constexpr double kTextSize = 12;
    static constexpr double kTextLine = 16;
    static constexpr double kButtonHeight = 24;
    static constexpr double kMinHeight = 120;

    struct Line {
        std::string text;
        bool bold = false;
        CRect box; // in the box's own pixels
    };

    // Measures with the frame's fonts and lays the box out no higher than maxHeight (at least kMinHeight).
    AlertPainter(CFrame* frame, const Platform::Alert& alert, double maxHeight);

    const CRect& size() const { return size_; }
    // Where title and text may draw; every line lies inside.
    const CRect& textArea() const { return textArea_; }
    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<CRect>& buttons() const { return buttons_; }
    // The button under a point of the box, -1 for none.
    long buttonAt(const CPoint& where) const;

    // pressed: the button held down under the pointer (-1 for none); focused: the one Space presses.
    void paint(CFrame* frame, long pressed, long focused, PopupSurface& surface) const;

    // The text as it is shown: valid UTF-8, '\n' for every line end, no other control characters.
    static std::string readable(const std::string& text);

private:
    CRect size_;
    CRect textArea_;
    int style_ = 0;
    std::vector<Line> lines_;
    std::vector<std::string> labels_;
    std::vector<CRect> buttons_;
};

} // namespace Ambri
