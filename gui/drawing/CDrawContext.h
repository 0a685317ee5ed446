#pragma once
// The drawing interface a view's draw receives: offset, clip, colours, line width, draw mode and font,
// turned into calls of a render object.

#include "gui/CBaseObject.h"
#include "gui/CRect.h"
#include "gui/drawing/CColor.h"
#include "gui/drawing/CDrawStyle.h"

class DravixAGG;

namespace Ambri {

class CFrame;
class CFontDesc;
class IOSBitmap;

// What a draw context needs of its frame; the frame implements it.
class IDrawContextHost {
public:
    virtual CRect getViewSize() const = 0;
    // The platform frame's rectangle; false when there is no platform frame.
    virtual bool getPlatformFrameSize(CRect& size) const = 0;
    virtual DravixAGG* getAGGRenderer() const = 0;
    virtual IOSBitmap* getOffscreen() const = 0;

protected:
    ~IDrawContextHost() = default;
};

class CDrawContext : public CBaseObject {
public:
    // host: the frame's drawing side (null without a frame, or when the frame has none).
    CDrawContext(CFrame* frame, void* systemContext, void* window, IDrawContextHost* host = nullptr);
    ~CDrawContext() override;
    void forget() override { CBaseObject::forget(); }

    void blit(void* context);

    void line(double x1, double y1, double x2, double y2);
    void moveTo(const CPoint& p);
    void lineTo(const CPoint& p);
    void drawPolygon(const CPoint* points, long count, CDrawStyle style, bool closed, bool align);
    void drawRect(const CRect& r, CDrawStyle style);
    void drawRoundRect(const CRect& r, float radius, CDrawStyle style);
    void drawRoundRect(const CRect& r, float r1, float r2, float r3, float r4, CDrawStyle style);
    void drawArc(const CRect& r, float startAngle, float sweep, CDrawStyle style);
    void drawEllipse(const CRect& r, CDrawStyle style);

    void setLineWidth(double w);
    void setDrawMode(int mode);
    void setClipRect(const CRect& r);
    void resetClipRect();
    void setFillColor(CColor c);
    void setFrameColor(CColor c);
    void setFontColor(CColor c) { fontColor = c; }

    void setFont(CFontDesc* font, const double& size, const long& style);
    double getStringWidth(const char* text);
    void drawString(const char* text, const CRect& r, bool useFontColor, CHoriTxtAlign align);
    void drawStringMultiline(const char* text, const CRect& r, bool useFontColor, CHoriTxtAlign align);

    void setAGGRenderer(DravixAGG* renderer);
    DravixAGG* getAGGRenderer() const { return renderer; }
    void setMasterAlpha_32f(float alpha);

    CRect getClipRect() const { return clipRect; }
    IOSBitmap* getSurface() const { return surface; }

    // Readable by the views that draw with the context.
    CPoint globalOffset;
    CPoint offset;
    void* systemContext = nullptr;
    void* window = nullptr;
    CFrame* frame = nullptr;
    CFontDesc* font = nullptr;
    CColor fontColor = kWhiteCColor;
    CPoint penPosition;
    double lineWidth = 1;
    CColor frameColor = kWhiteCColor;
    CColor fillColor = kBlackCColor;
    int drawMode = 0;
    CRect clipRect;
    bool ownsSurface = false;
    DravixAGG* renderer = nullptr;
    IOSBitmap* surface = nullptr;
    double fontSize = 0;

private:
    CRect defaultClip() const;
    void applyStyleColors(CDrawStyle style);
    void releaseOwned();
    void drawStringInBox(const char* text, int length, const CRect& r, bool useFontColor, CHoriTxtAlign align);

    IDrawContextHost* host_ = nullptr;
};

} // namespace Ambri
