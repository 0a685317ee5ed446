// The unit as a host opens it, through its component entry only: this program installs no editor of its
// own, so what the unit shows is what the entry assembled.
#include "adapters/au/ZentilAU.h"
#include "adapters/au/ZentilAUEditorDispatcher.h"
#include "editor/CFXEditorWrapper.h"
#include "framework/ZentilOS.h"
#include "tests/support/PrivateHome.h"
#include "tools/au_testhost/AuTestHost.h"

#include <gtest/gtest.h>

namespace {

TestSupport::PrivateHome gHome;

Zentil::ZentilOS* pluginOf(AuTestHost::Unit& unit)
{
    void* p = nullptr;
    unit.get(kZentilAUPropertyPluginInstance, p);
    return static_cast<Zentil::ZentilOS*>(p);
}

TEST(AuEntry, EveryUnitItOpensShowsThePlugInsEditor)
{
    AuTestHost::Unit first;
    AuTestHost::Unit second;
    for (AuTestHost::Unit* unit : {&first, &second}) {
        ASSERT_TRUE(unit->opened());
        Zentil::ZentilOS* plugin = pluginOf(*unit);
        ASSERT_NE(plugin, nullptr);
        auto* editor = dynamic_cast<CFXEditorWrapper*>(plugin->getEditor());
        ASSERT_NE(editor, nullptr) << "the plug-in's own editor";
        int w = 0, h = 0;
        ASSERT_EQ(ZENTIL_AU_IPluginEditorDispatcher(plugin, kEditorGetSize, nullptr, &w, &h), 1);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        int parent = 0;
        {
            ZentilAUEditorView view(unit->instance(), &parent, 100, 100);
            EXPECT_TRUE(view.isAttached());
            EXPECT_TRUE(editor->isOpen());
            EXPECT_EQ(view.width(), w);
            EXPECT_EQ(view.height(), h);
        }
        EXPECT_FALSE(editor->isOpen());
    }
    EXPECT_NE(pluginOf(first)->getEditor(), pluginOf(second)->getEditor());
}

} // namespace
