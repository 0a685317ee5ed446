#pragma once
// The step grid: the effect's 64-step tape-stop pattern as rows of cells. A click toggles a cell, a drag
// paints the value the click produced; the playing step, the steps beyond the length and the start cell
// of an offset are marked, and the beats are numbered. It reads and writes the effect's sequencer record,
// whose fields are atomics: a pattern edit is an atomic store on the user-interface thread, which the
// audio thread reads without a lock. Every value read from the record is clamped before it picks a cell.
// With its effect set, the length, offset and resolution come from the effect's parameters as they are
// now (and the played step is 0 once the sequencer is switched off): the record takes them only at the
// next audio block, which a stopped host may never send.
//
// Threads: everything on the user-interface thread. The audio thread writes the current step; the
// editor's idle turns its report into a redraw of this view (markDirtyFromAnyThread).

#include "effect/CFXVorlane.h"
#include "gui/views/CView.h"

namespace Ambri {

// Redraw messages of the step sequencer; receivers compare the pointer, not the text.
extern const char* const kNotifyLengthChanged;
extern const char* const kNotifyOffsetChanged;
extern const char* const kNotifyOnOffChanged;
extern const char* const kNotifyResolutionChanged;

class CStepSequencerMatrix : public CView {
public:
    static constexpr int kCells = CFXVorlane::kMaxSteps;

    struct Layout {
        int cells;
        int cellsPerRow;
        int cellsPerGroup;
        int gapInGroup;
        int gapBetweenGroups;
        int cellsPerBeat;
    };
    // The layout of a resolution; values off the ends take the nearest one.
    static const Layout& layoutFor(int resolution);

    // sequencer may be null: nothing is drawn or edited then.
    CStepSequencerMatrix(const CRect& size, CFXVorlane::SEQUENCER_INFO* sequencer);

    long notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;

    // The cell under a point of the last draw's layout, or -1.
    int cellAt(const CPoint& where) const;
    const CRect& getCellRect(int cell) const { return cellRects_[cell < 0 ? 0 : (cell >= kCells ? kCells - 1 : cell)]; }
    const char* getReadoutText(int cell) const;
    // The cell marked as the playback start, or -1 (from the shown offset and length).
    int offsetCell() const;
    bool isDragging() const { return dragging_; }
    // The effect whose parameters give the shown length, offset and resolution, and that is told of each
    // pattern edit (which the host saves); null: the record alone.
    void setEffect(CFXVorlane* effect) { effect_ = effect; }

private:
    CFXVorlane::SequencerSettings shownSettings() const;
    static int offsetCellOf(const CFXVorlane::SequencerSettings& shown);
    void patternEdited();

    CFXVorlane::SEQUENCER_INFO* sequencer_;
    CFXVorlane* effect_ = nullptr;
    CRect cellRects_[kCells];
    int laidOut_ = 0;
    bool dragging_ = false;
    uint8_t paintValue_ = 0;
    CRect originRect_;
    char readout_[kCells][32] = {};
};

} // namespace Ambri
