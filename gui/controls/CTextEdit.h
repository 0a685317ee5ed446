#pragma once
// The editable-text display: a display with a 256-byte text buffer and text converters. A left press
// takes the focus inside an edit gesture that ends when the focus goes.
//
// Threads: user-interface thread only.

#include "gui/controls/CParamDisplay.h"

namespace Ambri {

using CTextEditConvert = void (*)(char* input, char* output);
using CTextEditConvertUserData = void (*)(char* input, char* output, void* userData);

// Style bit: only a double click opens the field.
constexpr long kDoubleClickStyle = 0x2000;

class CTextEdit : public CParamDisplay {
public:
    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
              CBitmap* background = nullptr, long style = 0);
    CTextEdit(const CTextEdit& other);
    ~CTextEdit() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    void takeFocus() override {}
    void looseFocus() override;
    void parentSizeChanged() override {}
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CTextEdit"; }

    // Through the text-edit converter when one is set; at most 255 characters.
    virtual void setText(const char* text);
    // Copies the text into the caller's buffer (256 bytes); nothing for null.
    virtual void getText(char* out) const;
    virtual char* getText() { return text_; }
    virtual void setTextEditConvert(CTextEditConvert convert) { textEditConvert_ = convert; }
    virtual void setTextEditConvert(CTextEditConvertUserData convert, void* userData);
    // At most 254.
    virtual void setMaxTextLen(int length) { maxTextLen_ = length > 254 ? 254 : length; }
    int getMaxTextLen() const { return maxTextLen_; }
    int getEditFontSize() const { return editFontSize_; }
    void setEditFontSize(int size) { editFontSize_ = size; }

protected:
    // Builds the string a draw shows (converters first, the text otherwise).
    void displayString(char* out);

    void* platformControl_ = nullptr;
    bool returnPressed_ = false;
    char text_[256] = {};
    CTextEditConvert textEditConvert_ = nullptr;
    CTextEditConvertUserData textEditConvertUserData_ = nullptr;
    int maxTextLen_ = 255;
    int editFontSize_ = 9;

private:
    bool focusGesture_ = false;
};

} // namespace Ambri
