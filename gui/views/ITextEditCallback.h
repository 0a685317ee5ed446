#pragma once
// What a value field hands to the platform text field: look, text and placement, and the calls back
// when the field is done.
//
// Threads: user-interface thread only.

#include "gui/CRect.h"
#include "gui/drawing/CColor.h"
#include "gui/drawing/CDrawStyle.h"
#include "gui/views/ViewTypes.h"

namespace Ambri {

class ITextEditCallback {
public:
    virtual ~ITextEditCallback() = default;
    virtual CColor textEditGetBackColor() const = 0;
    virtual CColor textEditGetFontColor() const = 0;
    virtual double textEditGetEditFontSize() const = 0;
    virtual CHoriTxtAlign textEditGetHoriTxtAlign() const = 0;
    // UTF-8.
    virtual const char* textEditGetText() const = 0;
    // The field's rectangle in frame coordinates.
    virtual CRect textEditGetSize() const = 0;
    virtual CRect textEditGetVisibleSize() const = 0;
    virtual CPoint textEditGetTextInset() const = 0;
    // Return (commit true) or Escape / focus loss (commit false). The callback destroys the platform
    // field from here; the field must not touch itself after this call.
    virtual void textEditLooseFocus(bool commit) = 0;
    virtual bool textEditOnKeyDown(const AmbriKeyCode& key) = 0;
    virtual void convertPluginToWorld(CRect& rect) = 0;
};

} // namespace Ambri
