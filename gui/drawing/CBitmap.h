#pragma once
// A PNG image decoded once into a premultiplied BGRA surface and blitted by the renderer; film strips
// are tall bitmaps whose frames are picked by source offset.

#include "gui/CBaseObject.h"
#include "gui/CRect.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/DravixAGG.h"
#include "gui/drawing/PNGStreams.h"

struct png_struct_def;
struct png_info_def;

namespace Ambri {

class IOSBitmap;

class CBitmap : public CBaseObject {
public:
    // Loads from the file path (fromFile) or from the named entry of the current bitmap resources.
    CBitmap(const char* name, bool fromFile);
    ~CBitmap() override;

    virtual void draw(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(0, 0));
    virtual void drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(0, 0));
    virtual void drawAlphaBlend(CDrawContext* context, const CRect& destination, const CPoint& offset,
                                unsigned char alpha);
    virtual void drawScaled(CDrawContext* context, const CRect& source, const CRect& destination);
    virtual bool loadFromPath(const void* path);
    virtual void dispose();
    // Decodes into the surface; false when the image cannot be taken (libpng errors arrive by longjmp).
    virtual bool loadPNGFromStruct(png_struct_def* png, png_info_def* info);
    virtual bool loadFromResource(const CResourceDescription& description);
    virtual void loadFromNewResource(const char* name);
    // True only when a whole image was decoded.
    virtual bool loadFromStream(IAmbriPNGStream* stream);

    void attachImg(IOSBitmap* surface);

    double getWidth() const { return width; }
    double getHeight() const { return height; }
    bool isLoaded() const { return loaded; }
    const DravixAGG::Image& getImage() const { return image; }
    CDrawContext& getDrawContext() { return drawContext; }

    CDrawContext drawContext;
    bool loaded = false;
    double width = 0;
    double height = 0;

private:
    bool decode(png_struct_def* png, png_info_def* info);
    bool clipForBlit(CDrawContext* context, CRect& inclusive) const;

    IOSBitmap* surface_ = nullptr;
    DravixAGG::Image image;
    DravixAGG* renderer_ = nullptr;
};

} // namespace Ambri
