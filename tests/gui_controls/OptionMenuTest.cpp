// Option menus: entries and separators, values, check styles, the pop-up through the scripted platform
// menu (sub-menus included), the parameter binding and independent copies.
#include "ControlHarness.h"

#include "gui/controls/COptionMenu.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Ambri;
using namespace ControlTest;

namespace {

COptionMenu* menuOf(std::initializer_list<const char*> titles, long style = 0)
{
    auto* m = new COptionMenu(CRect(10, 10, 90, 30), nullptr, 0, nullptr, nullptr, style);
    for (const char* t : titles)
        m->addEntry(t, -1, 0);
    return m;
}

TEST(OptionMenu, SeparatorsAndCurrentEntry)
{
    COptionMenu* m = menuOf({"A", "-", "B"});
    EXPECT_EQ(m->getNbEntries(), 3);
    // With the flag false the index skips separators, so 1 lands on "B", whose raw index (the one
    // true reports) is 2; asked with the flag true, raw index 1 is the separator and setCurrent
    // refuses it.
    EXPECT_TRUE(m->setCurrent(1, false));
    EXPECT_EQ(m->getCurrentIndex(true), 2);
    EXPECT_EQ(m->getCurrentIndex(false), 1);
    EXPECT_STREQ(m->getCurrent()->getTitle(), "B");
    EXPECT_FALSE(m->setCurrent(1, true));
    // "-" appends a separator whatever index and flags are given.
    m->addEntry("-", 0, kMenuItemChecked);
    EXPECT_TRUE(m->getEntry(3)->isSeparator());
    EXPECT_FALSE(m->getEntry(3)->isChecked());
    // getEntry clamps a negative index to the first entry but returns nullptr past the end; the
    // menu has four entries here, so index 4 is out.
    EXPECT_EQ(m->getEntry(-5), m->getEntry(0));
    EXPECT_EQ(m->getEntry(4), nullptr);
    m->forget();
}

TEST(OptionMenu, ValuesOutsideTheEntriesChangeNothing)
{
    // Each case starts from a fresh three-entry menu and checks where a single setValue leaves the
    // current entry.
    struct Case {
        float value;
        // A negative index means the entry must be whatever it was before the call.
        long index; // -1: unchanged
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1.99 still picks entry 2 and -0.01 still picks entry 0, while -0.03, 3.0 (one past the last
    // entry), NaN and infinity leave the selection as it was.
    const Case cases[] = {{1.99f, 2}, {-0.01f, 0}, {-0.03f, -1}, {3.0f, -1}, {nan, -1},
                          {std::numeric_limits<float>::infinity(), -1}, {1.0f, 1}};
    for (const Case& c : cases) {
        COptionMenu* m = menuOf({"A", "B", "C"});
        // The baseline is moved from entry 1 to entry 0 so that an unchanged case is told apart
        // from the 1.0 case, which expects entry 1.
        m->setCurrent(1, true);
        m->setValue(0.5f); // value 0.5 selects entry 0
        const long before = m->getCurrentIndex(true);
        m->setValue(c.value);
        EXPECT_EQ(m->getCurrentIndex(true), c.index < 0 ? before : c.index) << c.value;
        m->forget();
    }
}

TEST(OptionMenu, CheckStyles)
{
    COptionMenu* check = menuOf({"A", "B", "C"}, kOptionMenuCheckStyle);
    // In single-check style, setValue(2) moves the only mark from entry 0 to entry 2.
    check->checkEntry(0, true);
    check->setValue(2);
    EXPECT_FALSE(check->isCheckEntry(0));
    EXPECT_FALSE(check->isCheckEntry(1));
    EXPECT_TRUE(check->isCheckEntry(2));
    check->forget();

    COptionMenu* multiple = menuOf({"A", "B"}, kOptionMenuMultipleCheckStyle);
    // In multiple-check style, selecting the same entry toggles its mark, so a second selection
    // clears it.
    multiple->setCurrent(0, true);
    EXPECT_TRUE(multiple->isCheckEntry(0));
    multiple->setCurrent(0, true);
    EXPECT_FALSE(multiple->isCheckEntry(0));
    multiple->forget();
}

TEST(OptionMenu, RemovingEntriesKeepsTheIndex)
{
    COptionMenu* m = menuOf({"A", "B", "C", "D"});
    m->setCurrent(3, true);
    // Removing every entry keeps the stored index 3, yet getCurrent has nothing to return, and
    // removing from an empty menu fails.
    EXPECT_TRUE(m->removeAllEntry());
    EXPECT_EQ(m->getCurrentIndex(true), 3);
    EXPECT_EQ(m->getCurrent(), nullptr);
    EXPECT_FALSE(m->removeEntry(0));
    // A prefix count of 7 is not taken and leaves 0, while 3 is accepted.
    m->setPrefixNumbers(7);
    EXPECT_EQ(m->getPrefixNumbers(), 0);
    m->setPrefixNumbers(3);
    EXPECT_EQ(m->getPrefixNumbers(), 3);
    m->forget();
}

TEST(OptionMenu, BoundMenuShowsTheParameterAtOnceAndFollowsIt)
{
    Zentil::ParameterProperty p;
    setUp(p, "Q", Zentil::kUnitNumber, 0, 3, 2);
    const char* titles[] = {"Off", "1/32", "-", "1/16"};
    // The parameter starts at 2, so the bound menu shows raw index 2 at once, even though that
    // entry is the "-" separator.
    auto* m = new COptionMenu(CRect(0, 0, 60, 20), &p, titles, 4);
    EXPECT_EQ(m->getCurrentIndex(true), 2);
    EXPECT_TRUE(m->getEntry(2)->isSeparator());
    p.setValue(1.0f);
    EXPECT_EQ(m->getCurrentIndex(true), 1);
    m->forget();
    // Releasing the menu removes it from the parameter's listeners.
    EXPECT_EQ(p.getListenerCount(), 0);
}

// Five-entry menu bound to a 0..4 parameter starting at 0, with a recording listener, placed in
// the harness frame at (10,10)-(90,30).
class MenuPopUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUp(param, "Q", Zentil::kUnitNumber, 0, 4, 0);
        const char* titles[] = {"A", "B", "C", "D", "E"};
        menu = new COptionMenu(CRect(10, 10, 90, 30), &param, titles, 5);
        menu->setListener(&listener);
        h.add(menu);
    }
    Zentil::ParameterProperty param;
    Zentil::ParameterProperty subParam;
    RecordingListener listener;
    // Declared after the parameters and the listener, the harness is destroyed first, so its
    // editor closes while the objects the menu points to still exist.
    Harness h;
    COptionMenu* menu = nullptr;
};

TEST_F(MenuPopUp, ChoiceWritesTheParameterInsideOneGesture)
{
    // The scripted platform menu will answer with item 3 of menu 0, the top level; the whole
    // pop-up, choice and write happen inside the press.
    h.headless->queueMenuChoice(PlatformMenuChoice{0, 3});
    EXPECT_EQ(h.down(20, 20, kButtonLeft), kMouseHandledNoTracking);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 3.0f);
    EXPECT_EQ(menu->getCurrentIndex(true), 3);
    EXPECT_EQ(h.editor.log, (std::vector<std::string>{"begin Q", "perform Q=3", "end Q"}));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"controlBegin", "value", "controlEnd"}));
    ASSERT_EQ(h.headless->menuRequests().size(), 1u);
    const PlatformMenuRequest& request = h.headless->menuRequests()[0];
    ASSERT_EQ(request.menus.size(), 1u);
    EXPECT_EQ(request.menus[0].items.size(), 5u);
    EXPECT_EQ(request.menus[0].items[4].title, "E");
    EXPECT_EQ(request.anchor, CRect(10, 10, 90, 30));
    h.up(20, 20, kButtonLeft);
    EXPECT_TRUE(closedGestures(h.editor.log));
}

// With no queued choice the scripted menu is dismissed, so no gesture is opened and the last
// chosen item reads as null with index -1.
TEST_F(MenuPopUp, DismissedMenuSendsNothing)
{
    EXPECT_EQ(h.down(20, 20, kButtonLeft), kMouseHandledNoTracking);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.0f);
    EXPECT_TRUE(h.editor.log.empty());
    EXPECT_TRUE(listener.log.empty());
    long index = 0;
    EXPECT_EQ(menu->getLastItemMenu(index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(MenuPopUp, RequestCarriesNumbersMarksAndTheCurrentEntry)
{
    // Prefix numbers, the check mark on the current entry and the disabled flag all travel in the
    // request's items, and request.current carries index 2.
    menu->setPrefixNumbers(3);
    menu->setStyle(kOptionMenuCheckStyle | kOptionMenuPopupStyle);
    menu->setValue(2);
    menu->getEntry(4)->setEnabled(false);
    h.down(20, 20, kButtonLeft);
    const PlatformMenuRequest& request = h.headless->menuRequests().at(0);
    const auto& items = request.menus.at(0).items;
    EXPECT_EQ(items[0].title, "01 A");
    EXPECT_EQ(items[4].title, "05 E");
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(items[1].checked);
    EXPECT_TRUE(items[4].disabled);
    EXPECT_EQ(request.current, 2);
}

TEST_F(MenuPopUp, OnlyLeftRightOrControlOpenTheMenu)
{
    struct Case {
        long buttons;
        CMouseEventResult answer;
        size_t requests;
    };
    // Requests accumulate across cases: a plain middle press is refused, while middle+Control,
    // right and left+Control each open one more menu.
    const Case cases[] = {{kButtonMiddle, kMouseNotHandled, 0},
                          {kButtonMiddle | kModControl, kMouseHandledNoTracking, 1},
                          {kButtonRight, kMouseHandledNoTracking, 2},
                          {kButtonLeft | kModControl, kMouseHandledNoTracking, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(h.down(20, 20, c.buttons), c.answer) << c.buttons;
        h.up(20, 20, c.buttons);
        EXPECT_EQ(h.headless->menuRequests().size(), c.requests) << c.buttons;
    }
    EXPECT_EQ(menu->getLastButton(), kButtonRight); // left with Control reaches views as the right button
}

TEST_F(MenuPopUp, SubMenuChoiceChangesOnlyTheSubMenu)
{
    // The sub-menu has its own parameter and hangs from entry E; forgetting it right away relies
    // on the entry holding a reference, since it is used afterwards.
    COptionMenu* sub = menuOf({"x", "y", "z"});
    setUp(subParam, "S", Zentil::kUnitNumber, 0, 2, 0);
    sub->setAttachedProperty(&subParam);
    menu->getEntry(4)->setSubmenu(sub);
    sub->forget();
    menu->setValue(1);
    // Menu index 1 in the request is the sub-menu (items[4].submenu points to it), so the choice
    // picks "y" and leaves the top menu at entry 1 and Q at 0.
    h.headless->queueMenuChoice(PlatformMenuChoice{1, 1});
    h.down(20, 20, kButtonLeft);
    EXPECT_EQ(menu->getCurrentIndex(true), 1);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.0f);
    EXPECT_EQ(sub->getCurrentIndex(true), 1);
    EXPECT_FLOAT_EQ(subParam.getCurrentValue(), 1.0f);
    long index = -1;
    EXPECT_EQ(menu->getLastItemMenu(index), sub);
    EXPECT_EQ(index, 1);
    // The gesture is the clicked menu's; the sub-menu's parameter gets its own closed pair.
    EXPECT_EQ(h.editor.log, (std::vector<std::string>{"begin Q", "begin S", "perform S=1", "end S", "end Q"}));
    ASSERT_EQ(h.headless->menuRequests().back().menus.size(), 2u);
    EXPECT_EQ(h.headless->menuRequests().back().menus[0].items[4].submenu, 1);
    h.up(20, 20, kButtonLeft);
}

TEST(OptionMenu, CopiesShareEntriesByReference)
{
    // newCopy shares the CMenuItem objects, raising the first entry's reference count from 1 to 2,
    // but starts with no current entry and no last button.
    COptionMenu* m = menuOf({"A", "B"});
    CMenuItem* a = m->getEntry(0);
    EXPECT_EQ(a->getNbReference(), 1);
    auto* copy = static_cast<COptionMenu*>(m->newCopy());
    EXPECT_EQ(a->getNbReference(), 2);
    EXPECT_EQ(copy->getCurrentIndex(true), -1);
    EXPECT_EQ(copy->getLastButton(), 0);
    m->forget();
    // The shared entry outlives the original menu's release.
    EXPECT_STREQ(copy->getEntry(0)->getTitle(), "A");
    copy->forget();
}

} // namespace
