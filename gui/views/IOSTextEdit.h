#pragma once
// The platform text field placed over a value field while the user types. Made by the platform frame
// (IFrame::createPlatformTextEdit), deleted by its owner (the value field) with delete.
//
// Threads: user-interface thread only.

#include "gui/views/ViewTypes.h"

namespace Ambri {

class IOSTextEdit {
public:
    virtual ~IOSTextEdit() = default;
    // The field's current text (UTF-8), valid until the next call.
    virtual const char* getText() = 0;
    virtual long setText(const char* text) = 0;
    // Reads the size from the callback again and moves the field.
    virtual long updateSize() = 0;
    virtual long onKeyDown(const AmbriKeyCode& key) = 0;
    virtual long onKeyUp(const AmbriKeyCode& key) = 0;
};

} // namespace Ambri
