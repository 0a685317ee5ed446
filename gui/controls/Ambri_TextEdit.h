#pragma once
// The parameter value field: shows a parameter's value as text, is dragged vertically like a dial (fine
// with the right button or Shift), resets on a middle click, and opens the platform text field on a
// double click. Typed text reaches the parameter only when it carries a value, through the parameter's
// own bounded text entry; other text keeps the old value. Every drag, reset and commit is one closed
// edit gesture.
//
// Threads: user-interface thread, except parameterChanged, which may run on whichever thread set the
// parameter: it only stores the value, marks the text stale and the view dirty (atomics); the text is
// rendered on the user-interface thread before it is drawn, read or edited.

#include "gui/controls/Ambri_ObjectConstructorInfoBase.h"
#include "gui/controls/CTextEdit.h"
#include "gui/controls/VerticalDrag.h"
#include "gui/views/ITextEditCallback.h"

#include <atomic>

namespace Ambri {

class IOSTextEdit;

class Ambri_TextEdit : public CTextEdit, public ITextEditCallback {
public:
    class CInfo : public Ambri_ObjectConstructorInfoBase {
    public:
        CView* createObject() override;

        Zentil::ParameterProperty* visibleProperty = nullptr;
        bool mouseEnabled = true;
        CColor fontColor = kWhiteCColor;
        CColor backColor = kBlackCColor;
        CFontDesc* font = nullptr;
        CHoriTxtAlign align = kTextAlignCenter;
        int fontSize = 10;
        bool renderUnits = true;
        bool unitsInSecondLine = false;
        bool renderDigits = true;
        int maxTextLength = 255;
        int editFontSize = 9;
        bool dragEnabled = false;
    };

    Ambri_TextEdit(const CRect& size, long tag, const char* text, CBitmap* background, long style,
                   Zentil::ParameterProperty* parameter);
    explicit Ambri_TextEdit(CInfo* info);
    // Same settings and edited parameter, no open text field; it listens to nothing.
    Ambri_TextEdit(const Ambri_TextEdit& other);
    ~Ambri_TextEdit() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    long onKeyDown(AmbriKeyCode& key) override;
    long onKeyUp(AmbriKeyCode& key) override;
    void takeFocus() override;
    void looseFocus() override;
    // An open text field goes with the frame (its text dropped).
    bool removed(CView* parent) override;
    void setAttachedProperty(Zentil::ParameterProperty* parameter) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "Ambri_TextEdit"; }
    using CTextEdit::getText;
    char* getText() override;

    virtual void setEditable(bool editable);

    CColor textEditGetBackColor() const override { return backColor_; }
    CColor textEditGetFontColor() const override { return convertCColorNoAlpha(fontColor_); }
    double textEditGetEditFontSize() const override { return editFontSize_; }
    CHoriTxtAlign textEditGetHoriTxtAlign() const override { return horiTxtAlign_; }
    const char* textEditGetText() const override;
    CRect textEditGetSize() const override;
    CRect textEditGetVisibleSize() const override;
    CPoint textEditGetTextInset() const override { return CPoint(0, 0); }
    void textEditLooseFocus(bool commit) override;
    bool textEditOnKeyDown(const AmbriKeyCode& key) override;
    void convertPluginToWorld(CRect& rect) override;

    void setRenderDigits(bool digits);
    void setRenderUnits(bool units) { renderUnits_ = units; }
    void setUnitsInSecondLine(bool second) { unitsInSecondLine_ = second; }
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    bool isDragEnabled() const { return dragEnabled_; }
    Zentil::ParameterProperty* getEditedProperty() const { return editedProperty_; }
    IOSTextEdit* getPlatformTextEdit() const { return platformTextEdit_; }

private:
    void renderText();
    void syncText();
    void refreshTextParameter();
    void commitOrDrop(bool redraw);
    CPoint frameOrigin() const;

    IOSTextEdit* platformTextEdit_ = nullptr;
    Zentil::ParameterProperty* editedProperty_ = nullptr;
    bool dragEnabled_ = false;
    bool renderUnits_ = true;
    bool unitsInSecondLine_ = false;
    bool renderDigits_ = true;
    bool showName_ = false;
    VerticalDrag drag_;
    CPoint firstPoint_;
    CPoint lastPoint_{-1, -1};
    bool mouseDown_ = false;
    std::atomic<bool> stale_{false};
};

} // namespace Ambri
