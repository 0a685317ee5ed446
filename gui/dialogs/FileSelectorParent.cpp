/*
 * Supplies a file dialog's parent window; it always returns 0, meaning none.
 */
#include "gui/dialogs/FileSelectorParent.h"

namespace Ambri {

uint32_t fileSelectorParentWindow(CFrame* frame)
{
    (void)frame;
    return 0;
}

} // namespace Ambri
