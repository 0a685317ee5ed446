#pragma once
// A kind of file as the user sees it: a display name and its extensions (without the dot).

#include "SDKs/CORE/WubrinString.h"

namespace Ambri {

class CAmbriselFileType {
public:
    CAmbriselFileType(Wubrin::String name, Wubrin::String extension, Wubrin::String second);
    CAmbriselFileType(const CAmbriselFileType& other) = default;
    CAmbriselFileType& operator=(const CAmbriselFileType& other) = default;
    ~CAmbriselFileType() = default;

    // Empty when the index is out of range.
    Wubrin::String getExtension(int index) const;
    Wubrin::StringList getExtensionList() const { return mExtensions; }
    const Wubrin::String& getName() const { return mName; }

private:
    Wubrin::String mName;
    Wubrin::StringList mExtensions;
    Wubrin::StringList mSecond;  // kept as given; nothing reads it
};

} // namespace Ambri
