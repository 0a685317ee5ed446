#pragma once
// The toolkit's text box: background (bitmap, or filled and framed rectangle), optional bevel lines and
// one line of text in its own font, colours and alignment, steered by a style word. By itself it shows
// its value as text; drawText is the drawing core of labels, option menus and value fields.
//
// Threads: user-interface thread only.

#include "gui/drawing/CColor.h"
#include "gui/drawing/CDrawStyle.h"
#include "gui/views/CControl.h"

namespace Ambri {

class CFontDesc;

enum CTxtFace : int { kTxtFaceNormal = 0, kTxtFaceBold = 1 };

// Style word bits of displays.
enum : long {
    kDisplayShadowText = 0x4,
    kDisplayBevelInverted = 0x80,
    kDisplayBevel = 0x100,
    kDisplayNoText = 0x800,
    kDisplayNoDraw = 0x1000,
    kDisplayNoFrame = 0x4000,
};

using CParamDisplayValueToString = void (*)(float value, char* text);
using CParamDisplayValueToStringUserData = void (*)(float value, char* text, void* userData);
using CParamDisplayStringToValue = void (*)(char* text, float& value);

class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);
    // The font size starts at 10 again.
    CParamDisplay(const CParamDisplay& other);
    ~CParamDisplay() override;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CParamDisplay"; }

    virtual void setFont(CFontDesc* font, int size);
    virtual void setFontColor(CColor color);
    virtual void setBackColor(CColor color);
    virtual void setFrameColor(CColor color);
    virtual void setShadowColor(CColor color);
    virtual void setAntialias(bool antialias) { antialias_ = antialias; }
    virtual void setHoriAlign(CHoriTxtAlign align);
    virtual void setStringConvert(CParamDisplayValueToString convert) { valueToString_ = convert; }
    virtual void setStringConvert(CParamDisplayValueToStringUserData convert, void* userData);
    virtual void setString2FloatConvert(CParamDisplayStringToValue convert) { stringToValue_ = convert; }
    virtual void setStyle(long style);
    virtual void setTxtFace(CTxtFace face);
    virtual void setTextTransparency(bool transparent) { textTransparency_ = transparent; }

    // The value as the display shows it, into a 256-byte buffer.
    void getValueText(char* text) const;
    // Draws text in the display's look; bitmap (when given) replaces the view's background for this call.
    void drawText(CDrawContext* context, const char* text, CBitmap* bitmap = nullptr);

    CFontDesc* getFont() const { return font_; }
    int getFontSize() const { return fontSize_; }
    CTxtFace getTxtFace() const { return txtFace_; }
    CColor getFontColor() const { return fontColor_; }
    CColor getBackColor() const { return backColor_; }
    CColor getFrameColor() const { return frameColor_; }
    CColor getShadowColor() const { return shadowColor_; }
    CHoriTxtAlign getHoriAlign() const { return horiTxtAlign_; }
    long getStyle() const { return style_; }
    bool getTextTransparency() const { return textTransparency_; }
    bool getAntialias() const { return antialias_; }

protected:
    CParamDisplayValueToString valueToString_ = nullptr;
    CParamDisplayValueToStringUserData valueToStringUserData_ = nullptr;
    CParamDisplayStringToValue stringToValue_ = nullptr;
    void* userData_ = nullptr;
    CHoriTxtAlign horiTxtAlign_ = kTextAlignCenter;
    long style_ = 0;
    CFontDesc* font_;
    CTxtFace txtFace_ = kTxtFaceNormal;
    CColor fontColor_ = kWhiteCColor;
    CColor backColor_ = kBlackCColor;
    CColor frameColor_ = kBlackCColor;
    CColor shadowColor_ = kRedCColor;
    bool textTransparency_ = true;
    bool antialias_ = true;
    int fontSize_ = 10;
};

} // namespace Ambri
