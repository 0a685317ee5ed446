#pragma once
// Font descriptor over the in-memory regular and bold font files.

#include "gui/CBaseObject.h"
#include "gui/drawing/FontSource.h"

namespace Ambri {

class CFontDesc : public CBaseObject {
public:
    // Copies the entries through the loader; a missing entry stays empty.
    CFontDesc(const char* regularName, const char* boldName, double size, int glyphCacheType,
              FontEntryLoader loader = loadFontEntry);
    ~CFontDesc() override;

    // Style 1 answers the bold entry, any other style the regular one.
    void getFont(const char*& data, long& size) const;
    const char* getName() const;
    void setSize(double size) { size_ = size; }
    void setStyle(long style) { style_ = style; }
    double getSize() const { return size_; }
    long getStyle() const { return style_; }
    int getGlyphCacheType() const { return glyphCacheType_; }
    bool boldIsShared() const { return boldShared_; }

private:
    double size_ = 12.0;
    long style_ = 0;
    char* regularData_ = nullptr;
    long regularSize_ = 0;
    const char* regularName_ = nullptr;
    bool regularLoaded_ = false;
    char* boldData_ = nullptr;
    long boldSize_ = 0;
    const char* boldName_ = nullptr;
    bool boldShared_ = false;
    int glyphCacheType_ = 2;
};

extern const char* arial;
extern const char* arialbold;
// The toolkit's one font (size 12, LCD glyphs), copied out of the font container at load.
extern CFontDesc gNormalFont;
extern CFontDesc* const kNormalFont;

} // namespace Ambri
