/*
 * Implements the editable field, whose text_ holds at most 255 characters. setText fills text_,
 * passing it through the plain text-edit converter when one is set. draw shows whatever
 * displayString builds. displayString uses the first converter present, in this order: user-data
 * text converter, plain text converter, user-data value converter, plain value converter. A left
 * press opens an edit gesture with beginEdit, and looseFocus closes it with endEdit. focusGesture_
 * keeps these two calls paired.
 */
#include "gui/controls/CTextEdit.h"

#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text, CBitmap* background,
                     long style)
    : CParamDisplay(size, background, style)
{
    setListener(listener);
    setTag(tag);
    if (text) {
        // strncpy does not terminate the string when the source fills the buffer, hence the
        // explicit terminator. Longer texts are cut to 255 characters.
        std::strncpy(text_, text, sizeof text_ - 1);
        text_[sizeof text_ - 1] = 0;
    }
}

CTextEdit::CTextEdit(const CTextEdit& other)
    : CParamDisplay(other), textEditConvert_(other.textEditConvert_),
      textEditConvertUserData_(other.textEditConvertUserData_)
{
    // setText runs the copied text-edit converter over the copied text once more.
    setText(other.text_);
    setDirty(true);
}

CTextEdit::~CTextEdit()
{
    setListener(nullptr);
}

bool CTextEdit::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CTextEdit") == 0 || CParamDisplay::isTypeOf(name));
}

CView* CTextEdit::newCopy() const
{
    return new CTextEdit(*this);
}

void CTextEdit::setTextEditConvert(CTextEditConvertUserData convert, void* userData)
{
    textEditConvertUserData_ = convert;
    // userData_ is also the pointer the display's value converter receives, so both user-data
    // converters share it and the last setter wins.
    userData_ = userData;
}

void CTextEdit::setText(const char* text)
{
    if (!text) {
        text_[0] = 0;
        setDirty(true);
        return;
    }
    char converted[256] = {};
    const char* source = text;
    // The converter gets a terminated copy of at most 255 characters and writes into a zeroed
    // buffer, whose last byte is then forced to 0.
    if (textEditConvert_) {
        char input[256] = {};
        std::strncpy(input, text, sizeof input - 1);
        textEditConvert_(input, converted);
        converted[sizeof converted - 1] = 0;
        source = converted;
    }
    // Text is copied only when it differs. memmove allows the source to overlap text_, for example
    // when setText is given getText(). The view is marked dirty either way.
    if (std::strncmp(source, text_, sizeof text_ - 1) != 0) {
        size_t n = 0;
        while (n < sizeof text_ - 1 && source[n])
            ++n;
        std::memmove(text_, source, n);
        text_[n] = 0;
    }
    setDirty(true);
}

void CTextEdit::getText(char* out) const
{
    if (out)
        std::memcpy(out, text_, sizeof text_);
}

void CTextEdit::displayString(char* out)
{
    out[0] = 0;
    if (textEditConvertUserData_) {
        textEditConvertUserData_(text_, out, userData_);
    } else if (textEditConvert_) {
        textEditConvert_(text_, out);
    } else if (valueToStringUserData_) {
        valueToStringUserData_(getValue(), out, userData_);
        out[255] = 0;
        // Value converters also overwrite the stored text, so getText afterwards returns the
        // formatted value.
        std::memcpy(text_, out, sizeof text_);
    } else if (valueToString_) {
        valueToString_(getValue(), out);
        out[255] = 0;
        std::memcpy(text_, out, sizeof text_);
    } else {
        std::memcpy(out, text_, sizeof text_);
    }
    out[255] = 0;
}

void CTextEdit::draw(CDrawContext* context)
{
    char shown[256];
    displayString(shown);
    drawText(context, shown);
    setDirty(false);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const long& buttons)
{
    // Only the left button opens the field. A press while the field already has the focus, or a
    // single click under the double-click style, is left unhandled.
    if (!(buttons & kButtonLeft))
        return kMouseNotHandled;
    if (frame_ && frame_->getFocusView() == this)
        return kMouseNotHandled;
    if ((style_ & kDoubleClickStyle) && !(buttons & kDoubleClick))
        return kMouseNotHandled;
    // Repeated presses cannot nest gestures; looseFocus ends the one that is open.
    if (!focusGesture_) {
        focusGesture_ = true;
        beginEdit();
    }
    takeFocus();
    return kMouseHandledNoTracking;
}

void CTextEdit::looseFocus()
{
    // The gesture a press opened ends with the focus.
    if (focusGesture_) {
        focusGesture_ = false;
        endEdit();
    }
}

} // namespace Ambri
