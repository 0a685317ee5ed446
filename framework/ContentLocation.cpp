#include "framework/ContentLocation.h"

#include "SDKs/CORE/COSPreferences.h"
#include "SDKs/CORE/FileHelpers.h"

#include <cstring>

const char* getContentLocationRoot(const char*)
{
    // One buffer per thread: hosts may create instances on several threads at once.
    thread_local char root[kContentLocationSize];
    char stored[260];
    gRegistryHandler.getString("ContentLocation", stored, "");
    if (stored[0]) {
        std::strncpy(root, stored, sizeof root - 1);
        root[sizeof root - 1] = 0;
        return root;
    }
    if (!getOSPath(root, sizeof root, 1, "Orlimax/QUENTA Vorlane"))
        root[0] = 0;
    for (char* p = root; *p; ++p)
        if (*p == '\\')
            *p = '/';
    gRegistryHandler.setString("ContentLocation", root);  // the store refuses an empty text
    return root;
}

bool setContentLocationRoot(const char*, const char* root)
{
    return root && root[0] && gRegistryHandler.setString("ContentLocation", root);
}
