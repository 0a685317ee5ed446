/*
 * The engine expects a fixed order of calls: load a font, set a usable height, then for each code
 * point call prepare_glyph, read the bounds, advances and data_size, and call write_glyph_to into
 * a buffer of that size. font_signature and change_stamp describe the settings the glyphs were
 * made under. glyph_pipeline and scanline_storage_lcd are the engine's internal stages for grey
 * and LCD glyphs.
 */
#pragma once
// FreeType glyph engine for the renderer's glyph cache: monochrome, grey, LCD sub-pixel (three samples
// per pixel, five-tap filtered) and outline glyphs.

#include <agg_basics.h>
#include <agg_conv_adaptor_vcgen.h>
#include <agg_conv_curve.h>
#include <agg_conv_transform.h>
#include <agg_font_cache_manager.h>
#include <agg_path_storage_integer.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_storage_bin.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>
#include <agg_vcgen_contour.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace agg {

// Stored in glyphKind. data_type reports grey and LCD glyphs alike as gray8 data.
enum glyph_ft2_lcd_type : int {
    glyph_ft2_lcd_mono = 0,
    glyph_ft2_lcd_gray8 = 1,
    glyph_ft2_lcd_lcd = 2,
    glyph_ft2_lcd_outline = 3,
};

// prepare_glyph turns this into FreeType load flags. The engine starts in auto mode.
enum glyph_ft2_hining : int {
    glyph_ft2_hinting_none = 0,
    glyph_ft2_hinting_native = 1,
    glyph_ft2_hinting_auto = 2,
};

// Outline -> horizontal scale -> curves -> optional thickening (in a space stretched 100x vertically).
class glyph_pipeline {
public:
    using path_type = path_storage_integer<int32, 6>;
    using trans_in_type = conv_transform<path_type>;
    using curve_type = conv_curve<trans_in_type>;
    using contour_type = conv_adaptor_vcgen<curve_type, vcgen_contour>;
    using trans_out_type = conv_transform<contour_type>;

    explicit glyph_pipeline(path_type& path);

    void contour_enabled(bool on) { contourEnabled = on; }
    void scale_x(double s) { scaleX = s; }
    void contour_width(double w);
    void approximation_scale(double s) { curve.approximation_scale(s); }

    void rewind(unsigned pathId);
    unsigned vertex(double* x, double* y);

private:
    bool contourEnabled = false;
    double scaleX = 1.0;
    trans_affine transformIn;
    trans_affine transformOut;
    // Each stage wraps the one declared above it, and construction follows this declaration order.
    // Reordering these members would build a stage on one not yet constructed.
    trans_in_type transIn;
    curve_type curve;
    contour_type contour;
    trans_out_type transOut;
};

// Anti-aliased scan-line store that spreads LCD samples over their neighbours before storing them.
class scanline_storage_lcd {
public:
    scanline_storage_lcd();

    // render reads this flag on every call, so it must be set before rasterizing.
    bool lcdEnabled = false;

    void prepare()
    {
        store.prepare();
        stored = 0;
    }
    void render(const scanline_u8& sl);

    int min_x() const { return store.min_x(); }
    int min_y() const { return store.min_y(); }
    int max_x() const { return store.max_x(); }
    int max_y() const { return store.max_y(); }
    unsigned byte_size() const { return store.byte_size(); }
    void serialize(int8u* data) const { store.serialize(data); }
    unsigned num_scanlines() const { return stored; }

    // These tables are filled by the constructor and read by render, one per filter-tap weight.
    unsigned char primary[256];
    unsigned char secondary[256];
    unsigned char tertiary[256];

private:
    scanline_storage_aa8 store;
    // Reused for every row to avoid reallocating. work is rebuilt for each filtered row.
    std::vector<int8u> sourceRow;
    std::vector<int8u> filteredRow;
    scanline_u8 work;
    // Counts only the rows actually stored; prepare resets it.
    unsigned stored = 0;
};

class font_engine_ft2_lcd {
public:
    using path_adaptor_type = serialized_integer_path_adaptor<int32, 6>;
    using gray8_adaptor_type = serialized_scanlines_adaptor_aa<int8u>;
    using mono_adaptor_type = serialized_scanlines_adaptor_bin;

    // maxFaces is the size of the face cache. Once it is full, the oldest face is evicted.
    explicit font_engine_ft2_lcd(unsigned maxFaces = 32);
    ~font_engine_ft2_lcd();
    font_engine_ft2_lcd(const font_engine_ft2_lcd&) = delete;
    font_engine_ft2_lcd& operator=(const font_engine_ft2_lcd&) = delete;

    // When data is non-null and size is above 0, the face is read from that buffer, which must
    // outlive the cached face, and fontName serves only as the cache key.
    bool load_font(const char* fontName, unsigned faceIdx, glyph_ft2_lcd_type kind, const char* data = nullptr,
                   long size = 0);
    // Sizes in pixels. A height that is not above 0, not finite or above kMaxHeightPixels is refused (false,
    // and no glyph is prepared until a usable one is set); an unusable width counts as 0 (as the height).
    static constexpr double kMaxHeightPixels = 4096.0;
    static constexpr double kMaxWidthPixels = 65535.0;
    bool height(double h);
    bool width(double w);
    void hinting(glyph_ft2_hining mode);
    void flip_y(bool flip);
    double ascender() const;

    // Returns false, with dataSize 0, when there is no face, no usable height, an unknown kind, or
    // a FreeType load or render failure.
    bool prepare_glyph(unsigned codePoint);
    void write_glyph_to(int8u* data) const;
    bool add_kerning(unsigned first, unsigned second, double* x, double* y);

    // What the glyph cache reads.
    const char* font_signature() const { return signature.data(); }
    int change_stamp() const { return changeStamp; }
    unsigned glyph_index() const { return glyphIndex; }
    unsigned data_size() const { return dataSize; }
    glyph_data_type data_type() const { return static_cast<glyph_data_type>(dataType); }
    const rect_i& bounds() const { return glyphBounds; }
    double advance_x() const { return advanceX; }
    double advance_y() const { return advanceY; }
    int last_error() const { return lastError; }
    unsigned num_faces() const { return numFaces; }
    bool flip() const { return flipY; }
    int height26_6() const { return heightValue; }
    int width26_6() const { return widthValue; }

    // Horizontal oversampling of LCD glyphs; fixed.
    const double hintOversampling = 5.0;

private:
    bool apply_size();
    void update_signature();
    void decompose(FT_Outline& outline);

    int changeStamp = 0;
    int lastError = 0;
    const char* name = nullptr;
    // The signature buffer always holds nameLength + 257 bytes. update_signature grows both when a
    // longer name arrives.
    unsigned nameLength = 239;
    int faceIndex = 0;
    int charMap = 0;
    std::vector<char> signature;
    // Stored in 26.6 fixed point. A value of 0 means no usable height is set, and glyphs are then
    // refused.
    int heightValue = 0;
    int widthValue = 0;
    int hintingMode = 2;
    bool flipY = false;
    bool libraryInitialized = false;
    FT_Library library = nullptr;
    // These are parallel arrays. Their first numFaces entries hold cached faces and name copies in
    // load order, oldest at index 0.
    std::vector<FT_Face> faces;
    std::vector<char*> faceNames;
    unsigned numFaces = 0;
    unsigned maxFaces;
    FT_Face currentFace = nullptr;
    // A value of 0 selects pixel sizes in apply_size; otherwise it is the dpi for point sizes.
    int resolution = 0;
    int glyphKind = 2;
    unsigned glyphIndex = 0;
    unsigned dataSize = 0;
    int dataType = 0;
    // An inverted rectangle means an empty glyph.
    rect_i glyphBounds{1, 1, 0, 0};
    double advanceX = 0;
    double advanceY = 0;
    // Its 2x2 part shapes outlines in decompose and LCD and outline kerning; the full matrix
    // transforms outline, grey and LCD advances.
    trans_affine affine;
    const double emboldenWeight = 0.0;
    const double extraAdvance = 0.0;
    const double widthDivisor = 1.0;

    // The pipeline keeps a reference to this path, so it must be declared before the pipeline.
    // decompose refills it for each glyph.
    path_storage_integer<int32, 6> path;
    glyph_pipeline pipeline;
    scanline_u8 scanline;
    scanline_bin scanlineBin;
    scanline_storage_lcd storageLcd;
    scanline_storage_bin storageBin;
    rasterizer_scanline_aa<rasterizer_sl_clip_int> rasterizer;
};

} // namespace agg
