// Keyboard and pointer navigation of pop-up menus, without a window.
#include "gui/popup/PopupMenuNavigator.h"

#include <gtest/gtest.h>

namespace {

using Ambri::AmbriKeyCode;
using Ambri::PlatformMenu;
using Ambri::PlatformMenuItem;
using Ambri::PlatformMenuRequest;
using Ambri::PopupMenuNavigator;

// Builds a menu entry; submenu is an index into the request's menus list, with -1 for none.
PlatformMenuItem entry(const char* title, bool disabled = false, int submenu = -1)
{
    PlatformMenuItem item;
    item.title = title;
    item.disabled = disabled;
    item.submenu = submenu;
    return item;
}

PlatformMenuItem separator()
{
    PlatformMenuItem item;
    item.separator = true;
    return item;
}

// Top: Alpha, -, Beta (disabled), Gamma, More > (Delta, Epsilon, Echo), Zeta.
PlatformMenuRequest sample()
{
    // Menu 0 is the top level and menu 1 the submenu opened by "More" at top index 4. Indices
    // count the separator at 1.
    PlatformMenuRequest r;
    PlatformMenu top;
    top.items = {entry("Alpha"), separator(), entry("Beta", true), entry("Gamma"), entry("More", false, 1), entry("Zeta")};
    PlatformMenu sub;
    sub.items = {entry("Delta"), entry("Epsilon"), entry("Echo")};
    r.menus = {top, sub};
    return r;
}

AmbriKeyCode vk(unsigned char v, unsigned char modifier = 0)
{
    AmbriKeyCode k;
    k.virt = v;
    k.modifier = modifier;
    return k;
}

// A typed-character event with no virtual key set, for the search by title.
AmbriKeyCode ch(long c)
{
    AmbriKeyCode k;
    k.character = c;
    return k;
}

TEST(PopupMenuNavigator, ArrowsSkipSeparatorsAndDisabledEntriesAndWrap)
{
    struct Row {
        std::vector<unsigned char> keys;
        long highlighted;
    };
    // Nothing is highlighted at first. Down gives Alpha (0), and the next Down skips the separator
    // and the disabled Beta to reach Gamma (3). Five Downs go 0, 3, 4, 5 and wrap to 0. Up from
    // nothing gives Zeta (5); End then Up, Up gives 4 and then 3.
    const Row rows[] = {
        {{Ambri::kVKeyDown}, 0},
        {{Ambri::kVKeyDown, Ambri::kVKeyDown}, 3},
        {{Ambri::kVKeyDown, Ambri::kVKeyDown, Ambri::kVKeyDown, Ambri::kVKeyDown, Ambri::kVKeyDown}, 0},
        {{Ambri::kVKeyUp}, 5},
        {{Ambri::kVKeyEnd, Ambri::kVKeyUp, Ambri::kVKeyUp}, 3},
        {{Ambri::kVKeyEnd, Ambri::kVKeyHome}, 0},
    };
    for (const Row& row : rows) {
        // A fresh navigator for each row; every key must be reported as handled and the menu must
        // stay open.
        PopupMenuNavigator nav(sample());
        for (unsigned char key : row.keys)
            EXPECT_TRUE(nav.onKey(vk(key)));
        EXPECT_EQ(nav.levels().back().highlighted, row.highlighted) << row.keys.size();
        EXPECT_EQ(nav.state(), PopupMenuNavigator::kOpen);
    }
}

TEST(PopupMenuNavigator, ReturnChoosesWithSeparatorsCounted)
{
    PopupMenuNavigator nav(sample());
    nav.onKey(vk(Ambri::kVKeyDown));
    nav.onKey(vk(Ambri::kVKeyDown));
    nav.onKey(vk(Ambri::kVKeyReturn));
    EXPECT_EQ(nav.state(), PopupMenuNavigator::kChosen);
    EXPECT_EQ(nav.choice().menu, 0);
    // Gamma is reported as index 3, its position in the item list with the separator counted, not
    // 2.
    EXPECT_EQ(nav.choice().index, 3);
    // After a choice the menu is closed and onKey returns false.
    EXPECT_FALSE(nav.onKey(vk(Ambri::kVKeyDown))) << "a closed menu takes no more keys";
}

TEST(PopupMenuNavigator, SubmenuByKeysAnswersItsOwnIndex)
{
    PopupMenuNavigator nav(sample());
    nav.onKey(vk(Ambri::kVKeyEnd));
    nav.onKey(vk(Ambri::kVKeyUp)); // More
    // Right on More opens the submenu as a second level with its first entry highlighted; Left
    // closes that level again.
    nav.onKey(vk(Ambri::kVKeyRight));
    ASSERT_EQ(nav.levels().size(), 2u);
    EXPECT_EQ(nav.levels()[1].highlighted, 0);
    nav.onKey(vk(Ambri::kVKeyLeft));
    EXPECT_EQ(nav.levels().size(), 1u);
    // Return on an entry with a submenu opens it instead of choosing it. Down then moves to
    // Epsilon, and Enter chooses it as menu 1, index 1.
    nav.onKey(vk(Ambri::kVKeyReturn)); // opens, does not choose
    ASSERT_EQ(nav.levels().size(), 2u);
    nav.onKey(vk(Ambri::kVKeyDown));
    nav.onKey(vk(Ambri::kVKeyEnter));
    EXPECT_EQ(nav.state(), PopupMenuNavigator::kChosen);
    EXPECT_EQ(nav.choice().menu, 1);
    EXPECT_EQ(nav.choice().index, 1);
}

TEST(PopupMenuNavigator, EscapeDismissesWithoutChoice)
{
    PopupMenuNavigator nav(sample());
    nav.onKey(vk(Ambri::kVKeyDown));
    nav.onKey(vk(Ambri::kVKeyEscape));
    EXPECT_EQ(nav.state(), PopupMenuNavigator::kDismissed);
    EXPECT_FALSE(nav.choice().chosen());
}

TEST(PopupMenuNavigator, TypingSelectsByTitle)
{
    PopupMenuNavigator nav(sample());
    // The second argument is a time stamp. A gap of 2000 between keys starts a new search, while
    // keys 100 apart extend it, as "ec" does below.
    nav.onKey(ch('g'), 0);
    EXPECT_EQ(nav.levels().back().highlighted, 3);
    nav.onKey(ch('z'), 2000); // after a pause the search starts again
    EXPECT_EQ(nav.levels().back().highlighted, 5);
    nav.onKey(ch('b'), 4000); // Beta is disabled: nothing matches, the highlight stays
    EXPECT_EQ(nav.levels().back().highlighted, 5);

    // 'm' highlights More and Right opens its submenu, so the next letters search that level.
    nav.onKey(ch('m'), 6000);
    nav.onKey(vk(Ambri::kVKeyRight), 6000);
    nav.onKey(ch('e'), 6100); // Epsilon after Delta
    EXPECT_EQ(nav.levels().back().highlighted, 1);
    nav.onKey(ch('c'), 6200); // "ec": Echo
    EXPECT_EQ(nav.levels().back().highlighted, 2);
    // After the pause, 'e' starts a new search. The repeated 'e' at 9100 steps to the next entry
    // starting with 'e' instead of searching "ee", and the highlight ends on Echo (2).
    nav.onKey(ch('e'), 9000);
    nav.onKey(ch('e'), 9100); // the same letter again moves to the next match
    EXPECT_EQ(nav.levels().back().highlighted, 2);
}

TEST(PopupMenuNavigator, PointerHoverOpensAndClickChooses)
{
    PopupMenuNavigator nav(sample());
    // Hovering More opens its submenu with nothing highlighted in it.
    nav.hover(0, 4);
    ASSERT_EQ(nav.levels().size(), 2u);
    EXPECT_EQ(nav.levels()[1].highlighted, -1);
    // Clicking the disabled Beta neither chooses nor closes.
    nav.click(0, 2); // disabled: nothing happens
    EXPECT_EQ(nav.state(), PopupMenuNavigator::kOpen);
    nav.click(1, 2);
    EXPECT_EQ(nav.state(), PopupMenuNavigator::kChosen);
    EXPECT_EQ(nav.choice().menu, 1);
    EXPECT_EQ(nav.choice().index, 2);
}

TEST(PopupMenuNavigator, CurrentEntryStartsHighlightedAndLoopsAreRefused)
{
    PlatformMenuRequest r = sample();
    // current preselects top index 3 (Gamma). "Back" points from the submenu to menu 0, so
    // hovering it must not open another level, and levels stays at 2.
    r.current = 3;
    r.menus[1].items.push_back(entry("Back", false, 0)); // a description that loops
    PopupMenuNavigator nav(r);
    EXPECT_EQ(nav.levels()[0].highlighted, 3);
    nav.hover(0, 4);
    nav.hover(1, 3);
    EXPECT_EQ(nav.levels().size(), 2u);

    // A request without menus is dismissed at once.
    PopupMenuNavigator empty{PlatformMenuRequest()};
    EXPECT_EQ(empty.state(), PopupMenuNavigator::kDismissed);
}

} // namespace
