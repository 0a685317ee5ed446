/*
 * Lays out and draws the toolkit's message box. The constructor sizes buttons from their measured
 * labels and wraps the title and text using a one-pixel measuring surface. It then stacks lines
 * down from the margin until the button row would be reached, ellipsizes the last kept line when
 * any were dropped, and places the buttons right-aligned below the content. paint replays that
 * stored layout onto a PopupSurface with the pressed and focused buttons the caller passes, and
 * buttonAt maps a point back to a button index. Every label, title and text goes through readable
 * before measuring, so widths match what is drawn.
 */
#include "gui/popup/AlertPainter.h"

#include "SDKs/CORE/PreferenceDomain.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/popup/PopupPalette.h"
#include "gui/popup/PopupSurface.h"
#include "platform/alerts/AlertPresenter.h"

#include <algorithm>

namespace Ambri {

namespace {

using namespace PopupPalette;
// The default button in the highlight of the menus, the others in greys.
const CColor kButton = {226, 226, 226, 255};
const CColor kButtonPressed = {196, 196, 196, 255};
const CColor kButtonBorder = {140, 140, 140, 255};
const CColor kDefaultPressed = {36, 74, 124, 255};
const CColor kWarning = {222, 140, 24, 255};

// A button is its label width plus padding on both sides, at least kButtonMinWidth, and at most an
// equal share of the row.
constexpr double kButtonMinWidth = 76;
constexpr double kButtonPadding = 14;
constexpr double kButtonGap = 10;
constexpr double kTitleGap = 6;
constexpr double kButtonsGap = 18;
constexpr long kBoldStyle = 1;
const char kEllipsis[] = "\xE2\x80\xA6";

// Length of the UTF-8 sequence at p (at most `left` bytes), 0 when it is not a valid one.
size_t validSequence(const unsigned char* p, size_t left)
{
    // The lead byte decides the length: below 0x80 one byte, 0xF0 and up four, 0xE0 and up three,
    // anything else two. A length running past `left` gives 0 before isValidUtf8 checks the
    // sequence.
    const size_t n = p[0] < 0x80 ? 1 : p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
    return n <= left && Core::Preferences::isValidUtf8(reinterpret_cast<const char*>(p), n) ? n : 0;
}

// Byte offsets where a character starts, and the end.
std::vector<size_t> boundaries(const std::string& text)
{
    // Every byte that is not a continuation byte (10xxxxxx) starts a character; e.g. "aé" (0x61
    // 0xC3 0xA9) gives {0, 1, 3}.
    std::vector<size_t> at;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            at.push_back(i);
    at.push_back(text.size());
    return at;
}

// Width measurement with the frame's fonts on a one-pixel surface.
class Measure {
public:
    explicit Measure(CFrame* frame)
    {
        // Only string widths are needed, so a single pixel is enough.
        surface_.resize(1, 1);
        context_ = surface_.createContext(frame);
    }
    ~Measure() { context_->forget(); }
    void font(double size, long style) { context_->setFont(kNormalFont, size, style); }
    double width(const std::string& text) { return context_->getStringWidth(text.c_str()); }

    // The longest start of `word` (at least one character) that fits in `room`.
    size_t fittingPrefix(const std::string& word, double room)
    {
        // Binary search over character counts, where lo is the most known to fit (one at minimum)
        // and hi the most that may fit. Rounding mid up lets the loop finish when lo and hi differ
        // by one. E.g. with five characters of which three fit: mid 3 fits, mid 4 does not, and
        // at[3] is returned.
        const std::vector<size_t> at = boundaries(word);
        size_t lo = 1;
        size_t hi = at.size() - 1;
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            if (width(word.substr(0, at[mid])) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        return at[lo];
    }

private:
    PopupSurface surface_;
    CDrawContext* context_ = nullptr;
};

// Greedy word wrap of one paragraph; words wider than the room are broken between characters.
void wrap(Measure& measure, const std::string& paragraph, double room, std::vector<std::string>& out)
{
    std::string line;
    size_t start = 0;
    while (start <= paragraph.size()) {
        // Words are split on single spaces; the loop runs while start <= size, so the text after
        // the last space is still taken as a word.
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos)
            end = paragraph.size();
        std::string word = paragraph.substr(start, end - start);
        start = end + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        // The word joins the current line when the joined width fits; otherwise the line so far is
        // emitted.
        if (measure.width(joined) <= room) {
            line = joined;
            continue;
        }
        if (!line.empty())
            out.push_back(line);
        // A word still too wide on a line of its own is cut into the longest fitting pieces, each
        // at least one character, and the remainder starts the next line.
        while (!word.empty() && measure.width(word) > room) {
            const size_t cut = measure.fittingPrefix(word, room);
            out.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        line = word;
    }
    // The last line is always pushed, so an empty paragraph yields one empty line and blank lines
    // in the text are kept.
    out.push_back(line);
}

} // namespace

std::string AlertPainter::readable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        // CR and CRLF both become a single '\n'.
        if (b == '\r') {
            out += '\n';
            i += (i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (b == '\n' || (b >= 0x20 && b < 0x7F)) {
            out += char(b);
            ++i;
            continue;
        }
        if (b < 0x80) {
            out += ' '; // tabs and other control characters
            ++i;
            continue;
        }
        // Bytes from 0x80 on must start a valid sequence; an invalid lead or a sequence cut off by
        // the end becomes '?' one byte at a time.
        const size_t length = validSequence(p + i, n - i);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        // U+0080 to U+009F are encoded as 0xC2 followed by 0x80 to 0x9F; the whole two-byte
        // sequence becomes one blank.
        if (length == 2 && b == 0xC2 && p[i + 1] < 0xA0)
            out += ' '; // C1 control characters
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

AlertPainter::AlertPainter(CFrame* frame, const Platform::Alert& alert, double maxHeight)
    : style_(alert.style)
{
    // Text starts at kTextLeft and keeps the right margin; with the header's values room is 420 -
    // 16 - 62 = 342.
    const double room = kWidth - kMargin - kTextLeft;
    Measure measure(frame);

    // Buttons first: their row's height is taken from what the text may use.
    measure.font(kTextSize, 0);
    std::vector<double> widths;
    double total = 0;
    // Each button's share of the row between the margins, after the gaps; e.g. with three buttons
    // (420 - 32 - 20) / 3 ≈ 122.7. max(size, 1) keeps the divisor non-zero when there are no
    // buttons.
    const double most = (kWidth - 2 * kMargin - kButtonGap * double(std::max<size_t>(alert.buttons.size(), 1) - 1)) /
                        double(std::max<size_t>(alert.buttons.size(), 1));
    for (const std::string& label : alert.buttons) {
        labels_.push_back(readable(label));
        // Labels are single-line, so the line ends that readable kept become blanks.
        std::replace(labels_.back().begin(), labels_.back().end(), '\n', ' ');
        // E.g. a 40-pixel label gives max(76, 40 + 28) = 76, unless the share computed above is
        // smaller.
        const double w = std::min(most, std::max(kButtonMinWidth, measure.width(labels_.back()) + 2 * kButtonPadding));
        widths.push_back(w);
        total += w;
    }
    // total is the row's width including the gaps, used to right-align the row.
    total += kButtonGap * double(widths.empty() ? 0 : widths.size() - 1);

    struct Wrapped {
        std::vector<std::string> text;
        bool bold;
    };
    // Title first, then text; the flag selects the line height in layout and the font in paint.
    Wrapped parts[2] = {{{}, true}, {{}, false}};
    measure.font(kTitleSize, kBoldStyle);
    std::string title = readable(alert.title);
    std::replace(title.begin(), title.end(), '\n', ' ');
    if (!title.empty())
        wrap(measure, title, room, parts[0].text);
    measure.font(kTextSize, 0);
    const std::string text = readable(alert.text);
    // Each '\n'-separated paragraph wraps on its own. An empty text adds no lines, while two
    // consecutive line ends add an empty line.
    for (size_t start = 0; !text.empty() && start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        wrap(measure, text.substr(start, end - start), room, parts[1].text);
        start = end + 1;
    }

    // Lines that fit above the buttons; the last one kept ends in an ellipsis when any are left out.
    const double height = std::max(kMinHeight, maxHeight);
    // The lowest y a line may reach so that the gap and button row still fit. With maxHeight at
    // most 120 this is 120 - 16 - 24 - 18 = 62, which leaves room for two 18-pixel title lines
    // from y 16 (ending at 52) but not a third.
    const double bottomLimit = height - kMargin - kButtonHeight - kButtonsGap;
    double y = kMargin;
    bool cut = false;
    for (Wrapped& part : parts) {
        // The title gap is added only when some title lines were kept and there is text to follow.
        if (&part == &parts[1] && !lines_.empty() && !part.text.empty())
            y += kTitleGap;
        const double step = part.bold ? kTitleLine : kTextLine;
        for (const std::string& line : part.text) {
            // Stops at the first line that would cross the limit; cut carries the stop out of both
            // loops.
            if (y + step > bottomLimit) {
                cut = true;
                break;
            }
            Line made;
            made.text = line;
            made.bold = part.bold;
            made.box = CRect(kTextLeft, y, kTextLeft + room, y + step);
            lines_.push_back(made);
            y += step;
        }
        if (cut)
            break;
    }
    // Characters are removed from the end of the last kept line until it fits in room together
    // with the ellipsis; if none fit, only the ellipsis remains.
    if (cut && !lines_.empty()) {
        Line& last = lines_.back();
        measure.font(last.bold ? kTitleSize : kTextSize, last.bold ? kBoldStyle : 0);
        std::vector<size_t> at = boundaries(last.text);
        size_t keep = at.size() - 1;
        while (keep > 0 && measure.width(last.text.substr(0, at[keep]) + kEllipsis) > room)
            --keep;
        last.text = last.text.substr(0, at[keep]) + kEllipsis;
    }

    // The content is at least as tall as the badge, so the button row starts below it.
    const double contentBottom = std::max(y, kMargin + kBadge);
    // textArea is at least one text line tall, even when there are no lines.
    textArea_ = CRect(kTextLeft, kMargin, kTextLeft + room, std::max(contentBottom, kMargin + kTextLine));
    const double rowTop = contentBottom + kButtonsGap;
    // Buttons run left to right from where the right-aligned row begins.
    double x = kWidth - kMargin - total;
    for (double w : widths) {
        buttons_.push_back(CRect(x, rowTop, x + w, rowTop + kButtonHeight));
        x += w + kButtonGap;
    }
    // At least kMinHeight tall; otherwise as tall as the content plus the button row and bottom
    // margin.
    size_ = CRect(0, 0, kWidth, std::max(kMinHeight, rowTop + kButtonHeight + kMargin));
}

long AlertPainter::buttonAt(const CPoint& where) const
{
    // Points in gaps or margins give -1.
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].pointInside(where))
            return long(i);
    return -1;
}

void AlertPainter::paint(CFrame* frame, long pressed, long focused, PopupSurface& surface) const
{
    // The box's size is truncated to whole pixels; if the surface cannot take that size, nothing
    // is drawn.
    if (!surface.resize(unsigned(size_.width()), unsigned(size_.height())))
        return;
    CDrawContext* context = surface.createContext(frame);
    paintPanel(context, size_);

    const CRect badge(kMargin, kMargin, kMargin + kBadge, kMargin + kBadge);
    // The warning style gets its own fill and a '!' mark; every other style is drawn as 'i'.
    context->setFillColor(style_ == Platform::kAlertStyleWarning ? kWarning : kHighlight);
    context->drawEllipse(badge, kDrawFilled);
    context->setFont(kNormalFont, 20, kBoldStyle);
    context->setFontColor(kHighlightText);
    context->drawString(style_ == Platform::kAlertStyleWarning ? "!" : "i", badge, true, kTextAlignCenter);

    context->setFontColor(kText);
    for (const Line& line : lines_) {
        context->setFont(kNormalFont, line.bold ? kTitleSize : kTextSize, line.bold ? kBoldStyle : 0);
        CRect box = line.box;
        // Clipping each line's box to textArea keeps text out of the badge and the button row.
        box.bound(textArea_);
        context->drawString(line.text.c_str(), box, true, kTextAlignLeft);
    }

    context->setFont(kNormalFont, kTextSize, 0);
    for (size_t i = 0; i < buttons_.size() && i < labels_.size(); ++i) {
        const CRect& b = buttons_[i];
        // Only the first button is the default: it is filled in the highlight colour and has light
        // text.
        const bool isDefault = i == 0;
        const bool down = long(i) == pressed;
        context->setFillColor(isDefault ? (down ? kDefaultPressed : kHighlight) : (down ? kButtonPressed : kButton));
        context->setFrameColor(isDefault ? kDefaultPressed : kButtonBorder);
        context->setLineWidth(1);
        context->drawRoundRect(CRect(b.left + 0.5, b.top + 0.5, b.right - 0.5, b.bottom - 0.5), 4, kDrawFilledAndStroked);
        // The focus ring is an inner outline 3 pixels in; the 0.5 offsets put 1-pixel strokes on
        // pixel centres.
        if (long(i) == focused) {
            context->setFrameColor(isDefault ? kHighlightText : kText);
            context->drawRoundRect(CRect(b.left + 3.5, b.top + 3.5, b.right - 3.5, b.bottom - 3.5), 2, kDrawStroked);
        }
        context->setFontColor(isDefault ? kHighlightText : kText);
        context->drawString(labels_[i].c_str(), CRect(b.left + 4, b.top, b.right - 4, b.bottom), true, kTextAlignCenter);
    }
    // Releases the context created above.
    context->forget();
}

} // namespace Ambri
