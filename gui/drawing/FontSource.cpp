/*
 * Copies one named entry of the linked font container into a byte vector, making that container
 * current only while the lookup runs.
 */
#include "gui/drawing/FontSource.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"

namespace Ambri {

bool loadFontEntry(const char* entryName, std::vector<char>& bytes)
{
    bytes.clear();
    if (!entryName)
        return false;
    SetResourcePtr(kFonts2, kFonts2_size);
    unsigned long size = 0;
    const char* data = GetResource(entryName, size);
    if (data && size > 0)
        bytes.assign(data, data + size);
    // Released on both success and failure, so the container is never left current after the call.
    FreeResources();
    return !bytes.empty();
}

} // namespace Ambri
