/*
 * Keeps a display name and an extension list that starts with the one extension given;
 * getExtension checks the index before reading that list.
 */
#include "framework/presets/CAmbriselFileType.h"

#include <utility>

namespace Ambri {

CAmbriselFileType::CAmbriselFileType(Wubrin::String name, Wubrin::String extension, Wubrin::String second)
    : mName(std::move(name))
{
    mExtensions.push_back(std::move(extension));
    mSecond.push_back(std::move(second));
}

Wubrin::String CAmbriselFileType::getExtension(int index) const
{
    // A negative or too-large index, such as 1 for a type built with one extension, gives an empty
    // string.
    if (index < 0 || static_cast<size_t>(index) >= mExtensions.size())
        return Wubrin::String();
    return mExtensions[static_cast<size_t>(index)];
}

} // namespace Ambri
