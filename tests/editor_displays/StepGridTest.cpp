// The step grid: layout and hit testing per resolution, click-and-drag painting, read-out texts, the
// offset cell, the redraw messages, and record values off the ends.
#include "ControlHarness.h"

#include "editor/CStepSequencerMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Ambri;

namespace {

// Button flag passed to the harness for presses and drags; releases pass 0.
constexpr long kLeft = 2;

class StepGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        seq.numSteps.store(16);
        seq.resolution.store(1);
        // The grid as the sequencer places it: (53, 3), (355 - 53) x (101 - 15).
        grid = new CStepSequencerMatrix(CRect(53, 3, 355, 89), &seq);
        h.add(grid);
        h.idle();
    }
    // Midpoint of a cell's rectangle, used to aim presses, drags and hit tests.
    CPoint centre(int cell) const
    {
        const CRect& r = grid->getCellRect(cell);
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::vector<int> pattern() const
    {
        std::vector<int> p;
        for (auto& v : seq.pattern)
            p.push_back(v.load());
        return p;
    }

    // The record the grid reads: the tests write its atomics directly, and the grid picks them up
    // on a message or a redraw.
    CFXVorlane::SEQUENCER_INFO seq;
    ControlTest::Harness h{360, 100};
    CStepSequencerMatrix* grid = nullptr;
};

} // namespace

TEST_F(StepGrid, LayoutAndHitTestingPerResolution)
{
    struct Case {
        int resolution;
        int cells;
        CRect cell1;       // second cell
        CRect lastInRow;   // last cell of the first row
        CPoint gap;        // between cells 0 and 1
    };
    // Widths follow from 16-pixel cells: at resolution 1, groups of four with 2 pixels inside a
    // group and 5 between groups give 16 × 16 + 12 × 2 + 3 × 5 = 295; at resolution 3, groups of
    // three with 8 inside and 13 between give 12 × 16 + 8 × 8 + 3 × 13 = 295.
    const Case cases[] = {
        {1, 64, CRect(73, 5, 89, 21), CRect(55 + 15 * 16 + 3 * 5 + 12 * 2, 5, 55 + 16 * 16 + 3 * 5 + 12 * 2, 21),
         CPoint(72, 10)},
        {3, 48, CRect(79, 5, 95, 21), CRect(55 + 11 * 16 + 3 * 13 + 8 * 8, 5, 55 + 12 * 16 + 3 * 13 + 8 * 8, 21),
         CPoint(75, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        seq.resolution.store(c.resolution);
        // Tell the grid the resolution changed, as the sequencer does, then redraw before checking
        // the layout.
        grid->notify(nullptr, kNotifyResolutionChanged);
        h.idle();
        EXPECT_EQ(grid->getCellRect(0), CRect(55, 5, 71, 21));
        EXPECT_EQ(grid->getCellRect(1), c.cell1);
        const int perRow = c.cells / 4;
        EXPECT_EQ(grid->getCellRect(perRow - 1), c.lastInRow);
        // The second row starts 5 pixels below the first, whose cells end at 21.
        EXPECT_EQ(grid->getCellRect(perRow), CRect(55, 26, 71, 42));
        // The gap point lies between cell 0's right edge at 71 and cell 1's left edge.
        EXPECT_EQ(grid->cellAt(c.gap), -1);
        // Edges are inclusive, and only the cells of the current layout answer.
        EXPECT_EQ(grid->cellAt(CPoint(71, 21)), 0);
        EXPECT_EQ(grid->cellAt(centre(c.cells - 1)), c.cells - 1);
    }
    // A row is 295 pixels wide in every layout.
    EXPECT_EQ(grid->getCellRect(11).right - grid->getCellRect(0).left, 295);
}

TEST_F(StepGrid, ClickAndDragPaintTable)
{
    struct Case {
        const char* name;
        std::vector<int> before;  // cells set before the gesture
        std::vector<int> path;    // cells the press and the moves hit, -1 a gap
        std::vector<int> after;   // cells set afterwards
        CMouseEventResult press;
    };
    // The pressed cell decides the stroke: pressing an empty cell fills every cell the drag
    // passes, pressing a filled one empties them; gaps along the way are skipped without ending
    // the stroke, and cells never reached (2 in the third case) keep their value.
    const Case cases[] = {
        {"click fills", {}, {3}, {3}, kMouseHandled},
        {"drag fills whatever the cells held", {5}, {2, 3, 4, 5, 6}, {2, 3, 4, 5, 6}, kMouseHandled},
        {"drag from a filled cell empties", {2, 3, 5, 7}, {3, -1, 4, 5, 7, 8}, {2}, kMouseHandled},
        {"press in a gap does nothing", {1}, {-1, 1, 2}, {1}, kMouseNotHandled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& v : seq.pattern)
            v.store(0);
        for (int i : c.before)
            seq.pattern[i].store(1);
        // A gap is the point (72, 10), between cells 0 and 1 in the resolution-1 layout.
        auto where = [&](int cell) { return cell < 0 ? CPoint(72, 10) : centre(cell); };
        EXPECT_EQ(h.down(where(c.path[0]).x, where(c.path[0]).y, kLeft), c.press);
        for (size_t i = 1; i < c.path.size(); ++i)
            h.move(where(c.path[i]).x, where(c.path[i]).y, kLeft);
        h.up(where(c.path.back()).x, where(c.path.back()).y, 0);
        // The whole 64-step pattern is compared, so a write to any cell off the path fails.
        std::vector<int> expected(64, 0);
        for (int i : c.after)
            expected[size_t(i)] = 1;
        EXPECT_EQ(pattern(), expected);
        // Each release must end the drag, or the next case would start inside a stroke.
        EXPECT_FALSE(grid->isDragging());
    }
}

TEST_F(StepGrid, ReadoutTextsNumberTheBeats)
{
    // At resolution 1 every fourth cell is numbered, 16 cells to a bar: cell 4 is bar 1 step 2,
    // cell 16 is bar 2 step 1, and cell 5 has no text.
    EXPECT_STREQ(grid->getReadoutText(4), "Bar 1, Step 2/4");
    EXPECT_STREQ(grid->getReadoutText(16), "Bar 2, Step 1/4");
    EXPECT_STREQ(grid->getReadoutText(5), "");
    struct Case {
        int resolution;
        int numbered;
    };
    for (const Case& c : {Case{0, 8}, Case{2, 32}, Case{3, 8}, Case{4, 16}}) {
        seq.resolution.store(c.resolution);
        // Only a redraw follows the store; no resolution message is sent before counting.
        grid->setDirty(true);
        h.idle();
        int n = 0;
        for (int i = 0; i < 64; ++i)
            n += grid->getReadoutText(i)[0] != 0;
        EXPECT_EQ(n, c.numbered) << c.resolution;
    }
}

TEST_F(StepGrid, OffsetCellAndValuesOffTheEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int steps;
        float storedOffset;
        int cell;
    };
    // With 16 steps a negative offset counts from the left (-0.25 × 16 = 4 gives cell 4) and a
    // positive one from the right (16 - 0.25 × 16 = 12); 999 steps count as 64, so -0.5 gives 32;
    // 0.8 steps, NaN, -50, a negative length and a full -1.0 × 64 = 64 mark no cell.
    const Case cases[] = {{16, -0.25f, 4}, {16, 0.25f, 12}, {16, -0.05f, -1}, {16, nan, -1},
                          {16, -50.0f, -1}, {999, -0.5f, 32}, {-7, -0.5f, -1}, {64, -1.0f, -1}};
    for (const Case& c : cases) {
        seq.numSteps.store(c.steps);
        seq.storedOffset.store(c.storedOffset);
        EXPECT_EQ(grid->offsetCell(), c.cell) << c.steps << " " << c.storedOffset;
    }
    // A current step, resolution or length off the ends draws without touching memory off the tables.
    seq.currentStep.store(1000);
    seq.resolution.store(-3);
    seq.numSteps.store(1 << 30);
    grid->setDirty(true);
    h.idle();
    seq.resolution.store(99);
    seq.currentStep.store(-1);
    grid->setDirty(true);
    h.idle();
    // After the out-of-range resolution the grid hit-tests 48 cells: cell 47 answers, cell 50 does
    // not.
    EXPECT_EQ(grid->cellAt(centre(47)), 47);
    EXPECT_EQ(grid->cellAt(centre(50)), -1);
}

TEST_F(StepGrid, RedrawMessagesAreComparedByAddress)
{
    h.idle();
    ASSERT_FALSE(grid->isDirty());
    // The same text at another address: notify matches by pointer, so this copy returns 0 and
    // marks nothing dirty.
    const std::string copy = kNotifyResolutionChanged;
    EXPECT_EQ(grid->notify(nullptr, copy.c_str()), 0);
    EXPECT_FALSE(grid->isDirty());
    for (const char* m : {kNotifyLengthChanged, kNotifyOffsetChanged, kNotifyOnOffChanged, kNotifyResolutionChanged}) {
        EXPECT_EQ(grid->notify(nullptr, m), 1);
        EXPECT_TRUE(grid->isDirty());
        // Redraw between messages so that each message's dirty flag is seen on its own.
        h.idle();
    }
}

TEST(StepGridWithoutRecord, DrawsAndEditsNothing)
{
    ControlTest::Harness h(360, 100);
    // Without a record there is nothing to draw from or edit, so presses are refused and every
    // point lies outside any cell.
    auto* grid = new CStepSequencerMatrix(CRect(53, 3, 355, 89), nullptr);
    h.add(grid);
    h.idle();
    EXPECT_EQ(h.down(60, 10, kLeft), kMouseNotHandled);
    EXPECT_EQ(grid->cellAt(CPoint(0, 0)), -1);
}
