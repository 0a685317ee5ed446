/*
 * Draws and edits the pattern grid. Each draw picks a layout from the shown resolution, then
 * records every cell's rectangle and beat readout text. cellAt, the mouse handlers and
 * getReadoutText use only those records, so hit tests and readouts follow the last draw. Clicks
 * and drags store into the record's pattern and tell the effect. The four sequencer messages only
 * mark the view for a redraw.
 */
#include "editor/CStepSequencerMatrix.h"

#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/views/CFrame.h"

#include <cmath>
#include <cstdio>

namespace Ambri {

const char* const kNotifyLengthChanged = "kNotifyLengthChanged";
const char* const kNotifyOffsetChanged = "kNotifyOffsetChanged";
const char* const kNotifyOnOffChanged = "kNotifyOnOffChanged";
const char* const kNotifyResolutionChanged = "kNotifyResolutionChanged";

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Fields in Layout order. For example, resolution 3 gives 48 cells in rows of 12 and groups of 3,
// with gaps of 8 inside a group and 13 after one, and a beat number every 6 cells.
const CStepSequencerMatrix::Layout kLayouts[5] = {
    {64, 16, 4, 2, 5, 8}, {64, 16, 4, 2, 5, 4}, {64, 16, 4, 2, 5, 2}, {48, 12, 3, 8, 13, 6}, {48, 12, 3, 8, 13, 3},
};

// Beat numbers as text; draw numbers at most 48 beats.
const char* const kBeatText[48] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                                   "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24",
                                   "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36",
                                   "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48"};

CColor withAlpha(CColor c, float factor)
{
    // Scales only the alpha and truncates it. A factor in 0..1 keeps it in range.
    c.alpha = static_cast<uint8_t>(int(float(c.alpha) * factor));
    return c;
}

int clampedSteps(int n)
{
    // Lengths read from the record are clamped to 0..kCells, so loops and the offset cell cannot
    // run past the grid.
    return n < 0 ? 0 : (n > CStepSequencerMatrix::kCells ? CStepSequencerMatrix::kCells : n);
}

} // namespace

const CStepSequencerMatrix::Layout& CStepSequencerMatrix::layoutFor(int resolution)
{
    // Resolutions below 0 use layout 0 and those above 4 use layout 4.
    return kLayouts[resolution < 0 ? 0 : (resolution > 4 ? 4 : resolution)];
}

CStepSequencerMatrix::CStepSequencerMatrix(const CRect& size, CFXVorlane::SEQUENCER_INFO* sequencer)
    : CView(size), sequencer_(sequencer),
      originRect_(size.left + 2, size.top + 2, size.right + 2, size.bottom + 2)
{
}

long CStepSequencerMatrix::notify(CBaseObject*, const char* message)
{
    // Compares pointers. A different string with the same text is ignored and returns 0.
    if (message == kNotifyLengthChanged || message == kNotifyOffsetChanged || message == kNotifyOnOffChanged ||
        message == kNotifyResolutionChanged) {
        setDirty(true);
        return 1;
    }
    return 0;
}

CFXVorlane::SequencerSettings CStepSequencerMatrix::shownSettings() const
{
    // Without an effect, the four fields are loaded one at a time, so they may come from different
    // audio blocks.
    if (effect_)
        return effect_->getSequencerSettings();
    return {sequencer_->numSteps.load(kRelaxed), sequencer_->storedOffset.load(kRelaxed),
            sequencer_->resolution.load(kRelaxed), sequencer_->currentStep.load(kRelaxed)};
}

int CStepSequencerMatrix::offsetCell() const
{
    // Returns -1 when there is no record.
    return sequencer_ ? offsetCellOf(shownSettings()) : -1;
}

int CStepSequencerMatrix::offsetCellOf(const CFXVorlane::SequencerSettings& shown)
{
    const int steps = clampedSteps(shown.numSteps);
    const float offset = -shown.storedOffset;
    // A NaN or runaway offset marks nothing rather than a cell off the grid.
    if (!(offset >= -1.0f && offset <= 1.0f))
        return -1;
    // Example: with 16 steps and a stored offset of -0.25, g is 4 and cell 4 is marked. A stored
    // 0.25 gives g = -4 and cell 12, counted back from the length. A zero offset, or one smaller
    // than a step, truncates to g = 0 and marks nothing, as does a length of 0.
    const int g = int(offset * float(steps));
    const int cell = g < 0 ? g + steps : g;
    if (g == 0 || cell < 0 || cell >= kCells)
        return -1;
    return cell;
}

const char* CStepSequencerMatrix::getReadoutText(int cell) const
{
    // Cells outside the grid read as an empty string.
    return (cell >= 0 && cell < kCells) ? readout_[cell] : "";
}

void CStepSequencerMatrix::draw(CDrawContext* context)
{
    if (!context || !sequencer_) {
        // The view is cleared as clean even when it draws nothing.
        setDirty(false);
        return;
    }
    const CFXVorlane::SequencerSettings shown = shownSettings();
    const Layout& layout = layoutFor(shown.resolution);
    const int x0 = int(originRect_.left);
    const int y0 = int(originRect_.top);
    const int steps = clampedSteps(shown.numSteps);
    // Not clamped: it is only compared for equality, so a value outside the grid highlights no
    // cell.
    const int current = shown.currentStep;
    const int offsetIndex = offsetCellOf(shown);
    const float offsetValue = -shown.storedOffset;
    // One colour for a negative shown offset, another for zero or positive.
    const CColor offsetColour = offsetValue < 0.0f ? MakeCColor(237, 28, 36, 255) : MakeCColor(181, 230, 29, 255);

    // One font for every cell: setting it per cell costs a glyph-cache signature each time.
    context->setFont(kNormalFont, 10, 0);
    double x = x0;
    double y = y0;
    int beat = 0;
    for (int i = 0; i < layout.cells; ++i) {
        // The playing step is drawn at full alpha, steps within the length at half, and the rest
        // faintly. Full alpha also selects the thicker outline and the larger fill inset.
        const float a = i == current ? 1.0f : (i < steps ? 0.5f : 0.15f);
        const CColor base = i == offsetIndex ? offsetColour : kDisplayColor5;
        context->setFrameColor(withAlpha(base, a));
        context->setFillColor(withAlpha(base, a));
        context->setFontColor(withAlpha(kDisplayColor5, a));
        CRect cell = pixelCentred(CRect(x, y, x + 16, y + 16));
        context->setLineWidth(a < 0.9f ? 1 : 2);
        context->drawRoundRect(cell, 2, kDrawStroked);
        // A set step gets an inset fill, and its beat number is then drawn in the blue text colour
        // rather than the dimmed one.
        if (sequencer_->pattern[i].load(kRelaxed) != 0) {
            context->setFontColor(kDisplayTextColorBlue);
            const double inset = a < 0.9f ? 1.5 : 2.5;
            cell = CRect(cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset);
            context->drawRoundRect(cell, 2, kDrawFilled);
        }
        // Every cellsPerBeat-th cell takes the next beat number, and beat b reads as bar b/4+1,
        // step b%4+1. At resolution 0 (8 cells per beat), cell 16 is beat 2, shown as "Bar 1, Step
        // 3/4".
        if (i % layout.cellsPerBeat == 0 && beat < 48) {
            context->drawString(kBeatText[beat], cell, true, kTextAlignCenter);
            std::snprintf(readout_[i], sizeof readout_[i], "Bar %i, Step %i/4", beat / 4 + 1, beat % 4 + 1);
            ++beat;
        } else {
            readout_[i][0] = 0;
        }
        // The unrounded rectangle is stored for cellAt's hit test.
        cellRects_[i] = CRect(x, y, x + 16, y + 16);
        // The wider gap follows the last cell of each group. A full row moves down 21 pixels and
        // back to the left edge.
        x += 16 + (i % layout.cellsPerGroup == layout.cellsPerGroup - 1 ? layout.gapBetweenGroups : layout.gapInGroup);
        if (i % layout.cellsPerRow == layout.cellsPerRow - 1) {
            y += 21;
            x = x0;
        }
    }
    // Cells beyond this layout must read as empty after switching to a smaller layout.
    for (int i = layout.cells; i < kCells; ++i)
        readout_[i][0] = 0;
    // cellAt only searches the cells of the last draw. Before the first draw this is 0, so clicks
    // hit nothing.
    laidOut_ = layout.cells;
    setDirty(false);
}

int CStepSequencerMatrix::cellAt(const CPoint& where) const
{
    for (int i = 0; i < laidOut_; ++i) {
        const CRect& r = cellRects_[i];
        // Edges are inclusive, and the lowest index wins on a shared edge.
        if (where.x >= r.left && where.x <= r.right && where.y >= r.top && where.y <= r.bottom)
            return i;
    }
    return -1;
}

CMouseEventResult CStepSequencerMatrix::onMouseDown(CPoint& where, const long&)
{
    if (!sequencer_)
        return kMouseNotHandled;
    const int cell = cellAt(where);
    if (cell < 0)
        return kMouseNotHandled;
    dragging_ = true;
    // The click toggles the cell, and the new value becomes the one the drag paints.
    const int32_t value = sequencer_->pattern[cell].load(kRelaxed) == 0 ? 1 : 0;
    sequencer_->pattern[cell].store(value, kRelaxed);
    paintValue_ = static_cast<uint8_t>(value);
    patternEdited();
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CStepSequencerMatrix::onMouseMoved(CPoint& where, const long&)
{
    if (!sequencer_)
        return kMouseNotHandled;
    const int cell = cellAt(where);
    if (frame_) {
        // The readout is cleared first, so it stays empty away from any cell.
        frame_->setDataReadOutText("");
        if (cell >= 0)
            frame_->setDataReadOutText(readout_[cell]);
    }
    if (!dragging_)
        return kMouseNotHandled;
    // Only cells that differ are written, so a drag tells the effect only of real changes.
    if (cell >= 0 && sequencer_->pattern[cell].load(kRelaxed) != paintValue_) {
        sequencer_->pattern[cell].store(paintValue_, kRelaxed);
        patternEdited();
        setDirty(true);
    }
    return kMouseHandled;
}

void CStepSequencerMatrix::patternEdited()
{
    if (effect_)
        effect_->notifyStateEdited();
}

CMouseEventResult CStepSequencerMatrix::onMouseUp(CPoint&, const long&)
{
    // The drag ends on any release. The event is still reported as not handled.
    dragging_ = false;
    return kMouseNotHandled;
}

} // namespace Ambri
