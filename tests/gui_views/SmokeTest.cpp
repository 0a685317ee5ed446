/*
 * Opens a 100 x 50 editor with no plug-in on the headless platform, checks that its frame sits on
 * a CFrameHeadless and that opening presents exactly one image, then closes it.
 */
#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"

#include <gtest/gtest.h>

using namespace Ambri;

TEST(ViewsSmoke, OpenAndCloseAnEditor)
{
    CAmbriselEditor editor(nullptr);
    editor.setSize(100, 50);
    ASSERT_TRUE(editor.open(nullptr));
    EXPECT_TRUE(editor.isOpen());
    auto* headless = dynamic_cast<CFrameHeadless*>(editor.getFrame()->getOSFrame());
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->presentSink().images().size(), 1u);
    editor.close();
    EXPECT_FALSE(editor.isOpen());
}
