/*
 * Turns FreeType glyphs into serialized data for a glyph cache. load_font selects a face, reusing
 * it from a small cache, and height and width size it. prepare_glyph then loads one glyph and
 * renders it as a monochrome scan-line set, an integer outline, or anti-aliased coverage, and
 * write_glyph_to copies that result out. Grey and LCD glyphs pass through glyph_pipeline and the
 * rasterizer into scanline_storage_lcd, which in LCD mode spreads each sample over five sub-pixel
 * columns. Font, size, hinting and flip changes rebuild a text signature and bump a stamp that
 * describe the state glyphs were made under.
 */
#include "gui/drawing/font_engine_ft2_lcd.h"

#include <agg_renderer_scanline.h>

#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <cstring>

namespace agg {

// ---------------------------------------------------------------------------------------------------------
glyph_pipeline::glyph_pipeline(path_type& path)
    : transIn(path, transformIn), curve(transIn), contour(curve), transOut(contour, transformOut)
{
}

void glyph_pipeline::contour_width(double w)
{
    contour.generator().width(w);
}

// Both matrices are rebuilt on every rewind, so a scale_x or contour_enabled change takes effect
// at the next rasterization.
void glyph_pipeline::rewind(unsigned pathId)
{
    transformIn.reset();
    transformOut.reset();
    transformIn *= trans_affine_scaling(scaleX, 1.0);
    if (contourEnabled) {
        // The combined input scale is (scaleX, 100). With scaleX 0.2, the point (10, 3) enters the
        // contour as (2, 300) and leaves as (2, 3). A contour width w therefore thickens mostly
        // horizontally, and vertical growth shrinks to about w/100.
        transformIn *= trans_affine_scaling(1.0, 100.0);
        transformOut *= trans_affine_scaling(1.0, 0.01);
        transOut.rewind(pathId);
    } else {
        curve.rewind(pathId);
    }
}

unsigned glyph_pipeline::vertex(double* x, double* y)
{
    // Reads from the same stage that rewind chose, so contourEnabled must not change between a
    // rewind and its vertex calls.
    return contourEnabled ? transOut.vertex(x, y) : curve.vertex(x, y);
}

// ---------------------------------------------------------------------------------------------------------
scanline_storage_lcd::scanline_storage_lcd()
{
    // Each weight one unit in the last place below 0.4, 0.2 and 0.1, so five full taps stay below 256.
    const double wp = 0.39999999999999997;
    const double ws = 0.19999999999999998;
    const double wt = 0.09999999999999999;
    // These are per-coverage lookup tables that render uses for the five filter taps, so each tap
    // costs one table read instead of a multiply.
    for (int i = 0; i < 256; ++i) {
        primary[i] = static_cast<unsigned char>(std::floor(wp * i));
        secondary[i] = static_cast<unsigned char>(std::floor(ws * i));
        tertiary[i] = static_cast<unsigned char>(std::floor(wt * i));
    }
}

// Without LCD the scan line is stored unchanged. Otherwise the spans are copied into a row padded
// with two zero columns on each side, filtered, and rebuilt into a fresh scan line. Each stored
// row is therefore up to four sub-pixel columns wider than its source.
void scanline_storage_lcd::render(const scanline_u8& sl)
{
    if (!lcdEnabled) {
        store.render(sl);
        ++stored;
        return;
    }
    unsigned spans = sl.num_spans();
    if (spans == 0)
        return;
    auto span = sl.begin();
    const int x0 = span->x;
    int xe = x0;
    for (unsigned i = 0; i < spans; ++i, ++span) {
        // A negative length is handled as a run that repeats its single cover value.
        const int len = span->len < 0 ? -span->len : span->len;
        // The right edge comes from the last span, since spans arrive in increasing x.
        xe = span->x + len - 1;
    }
    const size_t length = static_cast<size_t>(xe - x0) + 5;
    sourceRow.assign(length, 0);
    filteredRow.assign(length, 0);
    span = sl.begin();
    for (unsigned i = 0; i < spans; ++i, ++span) {
        // Index 0 is column x0 - 2. For spans from x0 = 10 to xe = 14, length is 14 - 10 + 5 = 9,
        // covering columns 8..16, and column 10 lands at index 2.
        const size_t at = static_cast<size_t>(span->x - (x0 - 2));
        if (span->len < 0)
            std::memset(&sourceRow[at], *span->covers, static_cast<size_t>(-span->len));
        else
            std::memcpy(&sourceRow[at], span->covers, static_cast<size_t>(span->len));
    }
    // Source values exist only at indices 2..length-3, so the taps j-2..j+2 always stay inside the
    // row.
    for (size_t j = 2; j + 3 <= length; ++j) {
        const int8u v = sourceRow[j];
        if (!v)
            continue;
        filteredRow[j - 2] = static_cast<int8u>(filteredRow[j - 2] + tertiary[v]);
        filteredRow[j - 1] = static_cast<int8u>(filteredRow[j - 1] + secondary[v]);
        filteredRow[j] = static_cast<int8u>(filteredRow[j] + primary[v]);
        filteredRow[j + 1] = static_cast<int8u>(filteredRow[j + 1] + secondary[v]);
        filteredRow[j + 2] = static_cast<int8u>(filteredRow[j + 2] + tertiary[v]);
    }
    // Cells with a zero filtered value are skipped, so gaps in the result split the rebuilt row
    // into separate spans.
    work.reset(x0 - 2, xe + 2);
    for (size_t j = 0; j < length; ++j)
        if (filteredRow[j])
            work.add_cell(x0 - 2 + static_cast<int>(j), filteredRow[j]);
    work.finalize(sl.y());
    // A row whose values all floor to zero is neither stored nor counted. A lone coverage of 1 is
    // such a case, because every table maps 1 to 0.
    if (work.num_spans()) {
        store.render(work);
        ++stored;
    }
}

// ---------------------------------------------------------------------------------------------------------
font_engine_ft2_lcd::font_engine_ft2_lcd(unsigned maxFacesIn)
    : signature(nameLength + 257, '\0'),
      faces(maxFacesIn, nullptr),
      faceNames(maxFacesIn, nullptr),
      maxFaces(maxFacesIn),
      pipeline(path)
{
    // A larger approximation scale makes the curve stage flatten curves into more, shorter
    // segments.
    pipeline.approximation_scale(4.0);
    // If initialization fails, lastError keeps the FreeType code and load_font refuses every font.
    lastError = FT_Init_FreeType(&library);
    libraryInitialized = lastError == 0;
}

font_engine_ft2_lcd::~font_engine_ft2_lcd()
{
    // Each cached face and its name copy are freed before the library the faces were created from.
    for (unsigned i = 0; i < numFaces; ++i) {
        delete[] faceNames[i];
        FT_Done_Face(faces[i]);
    }
    if (libraryInitialized)
        FT_Done_FreeType(library);
}

bool font_engine_ft2_lcd::load_font(const char* fontName, unsigned faceIdx, glyph_ft2_lcd_type kind,
                                    const char* data, long size)
{
    if (!libraryInitialized || !fontName)
        return false;
    lastError = 0;
    // The font name alone is the cache key. A hit reuses the face without reading data again,
    // ignores faceIdx and any new data, and keeps the earlier faceIndex in the signature.
    int found = -1;
    for (unsigned i = 0; i < numFaces; ++i) {
        if (std::strcmp(fontName, faceNames[i]) == 0) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found >= 0) {
        currentFace = faces[found];
        name = faceNames[found];
    } else {
        // When the cache is full, the oldest face at index 0 is freed and the rest shift down.
        // With maxFaces 32, loading a 33rd distinct name drops the first one.
        if (numFaces >= maxFaces) {
            delete[] faceNames[0];
            FT_Done_Face(faces[0]);
            for (unsigned i = 1; i < numFaces; ++i) {
                faceNames[i - 1] = faceNames[i];
                faces[i - 1] = faces[i];
            }
            --numFaces;
            faceNames[numFaces] = nullptr;
            faces[numFaces] = nullptr;
        }
        faceIndex = static_cast<int>(faceIdx);
        FT_Face face = nullptr;
        // FreeType reads the memory buffer in place, so the caller's bytes must stay alive while
        // this face remains in the cache.
        if (data && size > 0)
            lastError = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data), size, faceIndex, &face);
        else
            lastError = FT_New_Face(library, fontName, faceIndex, &face);
        if (lastError) {
            currentFace = nullptr;
            name = nullptr;
            return false;
        }
        // The engine owns this copy of the name and frees it on eviction and in the destructor.
        // name points at this copy.
        const size_t len = std::strlen(fontName);
        char* copy = new char[len + 1];
        std::memcpy(copy, fontName, len + 1);
        faces[numFaces] = face;
        faceNames[numFaces] = copy;
        ++numFaces;
        currentFace = face;
        name = copy;
    }
    // The glyph kind is set on every successful call, including cache hits.
    glyphKind = kind;
    if (currentFace && name)
        update_signature();
    return true;
}

bool font_engine_ft2_lcd::apply_size()
{
    if (!currentFace || heightValue <= 0)
        return false;
    // With a resolution, the 26.6 values go to FreeType as points at that dpi. Without one, they
    // are shifted down to whole pixels; for example, a height of 12.5 becomes 800 and then 12
    // pixels, and a width of 0 makes FreeType use the height.
    if (resolution)
        FT_Set_Char_Size(currentFace, widthValue, heightValue, resolution, resolution);
    else
        FT_Set_Pixel_Sizes(currentFace, static_cast<unsigned>(widthValue) >> 6, static_cast<unsigned>(heightValue) >> 6);
    update_signature();
    return true;
}

bool font_engine_ft2_lcd::height(double h)
{
    // A size of zero, below it or not a number never reaches FreeType: in 26.6 it would turn into a huge
    // unsigned pixel size. Without a usable height no glyph is prepared.
    if (!std::isfinite(h) || h <= 0.0 || h > kMaxHeightPixels) {
        heightValue = 0;
        return false;
    }
    // The value is truncated to 26.6 fixed point. For example, 10.3 px becomes 659, which is
    // 10.296875 px. The 4096 limit keeps it at or below 262144.
    heightValue = static_cast<int>(h * 64.0);
    return apply_size();
}

bool font_engine_ft2_lcd::width(double w)
{
    // Zero means "as the height"; anything unusable counts as zero.
    widthValue = std::isfinite(w) && w > 0.0 && w <= kMaxWidthPixels ? static_cast<int>(w * 64.0) : 0;
    // The width is stored even while no usable height is set. apply_size then answers false, and
    // the width takes effect once a height arrives.
    return apply_size();
}

void font_engine_ft2_lcd::hinting(glyph_ft2_hining mode)
{
    hintingMode = mode;
    // The signature is rebuilt only once a font is loaded; until then load_font builds it later
    // with the stored mode.
    if (currentFace && name)
        update_signature();
}

void font_engine_ft2_lcd::flip_y(bool flip)
{
    flipY = flip;
    if (currentFace && name)
        update_signature();
}

double font_engine_ft2_lcd::ascender() const
{
    if (!currentFace || currentFace->height == 0)
        return 0.0;
    // Converts the face's ascender from font units to pixels using the ratio of the pixel height
    // to the face height. For example, an ascender of 1854 and a face height of 2355 at 16 px
    // gives 1854 * 16 / 2355, about 12.6.
    return currentFace->ascender * (heightValue / 64.0) / currentFace->height;
}

void font_engine_ft2_lcd::update_signature()
{
    if (!name)
        return;
    const size_t len = std::strlen(name);
    // The buffer always holds nameLength + 257 bytes. A 300-character name grows it to 588 bytes
    // and sets nameLength to 331.
    if (len > nameLength) {
        signature.assign(len + 288, '\0');
        nameLength = static_cast<unsigned>(len + 31);
    }
    int n = std::snprintf(signature.data(), signature.size(), "%s,%u,%d,%d,%d:%dx%d,%d,%d", name,
                          static_cast<unsigned>(charMap), faceIndex, glyphKind, resolution, heightValue, widthValue,
                          hintingMode, flipY ? 1 : 0);
    double m[6];
    affine.store_to(m);
    // Each matrix entry is written as 16.16 fixed point in hex. The identity matrix gives 00010000
    // for m[0] and m[3] and 00000000 for the other four.
    auto fixed = [](double v) { return static_cast<unsigned>(static_cast<int32_t>(v * 65536.0)); };
    n += std::snprintf(signature.data() + n, signature.size() - n, ",%08X%08X%08X%08X%08X%08X", fixed(m[0]),
                       fixed(m[1]), fixed(m[2]), fixed(m[3]), fixed(m[4]), fixed(m[5]));
    std::snprintf(signature.data() + n, signature.size() - n, ",%f,%f,%f", emboldenWeight, extraAdvance,
                  widthDivisor);
    // The stamp changes on every rebuild, even when the text comes out the same.
    ++changeStamp;
}

namespace {

// Carries the output path, the engine matrix and the flip flag into FreeType's decompose
// callbacks. Only the matrix's 2x2 part is applied, so its translation never reaches the outline.
struct DecomposeTarget {
    path_storage_integer<int32, 6>* path;
    const trans_affine* mtx;
    bool flip;
    // Coordinates stay in FreeType's 26.6 units, matching the six fractional bits of the integer
    // path. The values are truncated toward zero after the transform.
    void point(const FT_Vector* v, int32& x, int32& y) const
    {
        double dx = static_cast<double>(v->x);
        double dy = static_cast<double>(v->y);
        mtx->transform_2x2(&dx, &dy);
        x = static_cast<int32>(dx);
        y = static_cast<int32>(flip ? -dy : dy);
    }
};

// Every callback returns 0 so FreeType continues the walk; a nonzero return would stop it.
int moveTo(const FT_Vector* to, void* user)
{
    auto* t = static_cast<DecomposeTarget*>(user);
    int32 x, y;
    t->point(to, x, y);
    t->path->move_to(x, y);
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* t = static_cast<DecomposeTarget*>(user);
    int32 x, y;
    t->point(to, x, y);
    t->path->line_to(x, y);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* t = static_cast<DecomposeTarget*>(user);
    int32 cx, cy, x, y;
    t->point(control, cx, cy);
    t->point(to, x, y);
    t->path->curve3(cx, cy, x, y);
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* t = static_cast<DecomposeTarget*>(user);
    int32 x1, y1, x2, y2, x, y;
    t->point(c1, x1, y1);
    t->point(c2, x2, y2);
    t->point(to, x, y);
    t->path->curve4(x1, y1, x2, y2, x, y);
    return 0;
}

} // namespace

void font_engine_ft2_lcd::decompose(FT_Outline& outline)
{
    path.remove_all();
    DecomposeTarget target{&path, &affine, flipY};
    // Zero initialization leaves shift and delta at 0, so the callbacks receive the outline
    // coordinates unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    FT_Outline_Decompose(&outline, &funcs, &target);
}

bool font_engine_ft2_lcd::prepare_glyph(unsigned codePoint)
{
    // Cleared first so that after any failure write_glyph_to does nothing, because it skips when
    // dataSize is 0.
    dataSize = 0;
    dataType = 0;
    if (!currentFace || heightValue <= 0)
        return false;
    // A character the face lacks maps to glyph index 0, and that glyph is still loaded.
    glyphIndex = FT_Get_Char_Index(currentFace, codePoint);
    // Mode 1 uses native hinting, mode 2 forces the auto-hinter, and any other value disables
    // hinting.
    const FT_Int32 flags = hintingMode == 1 ? FT_LOAD_DEFAULT
                           : hintingMode == 2 ? FT_LOAD_FORCE_AUTOHINT
                                              : FT_LOAD_NO_HINTING;
    lastError = FT_Load_Glyph(currentFace, glyphIndex, flags);
    if (lastError)
        return false;
    FT_GlyphSlot slot = currentFace->glyph;

    switch (glyphKind) {
    case glyph_ft2_lcd_mono: {
        lastError = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
        if (lastError)
            return false;
        const FT_Bitmap& bm = slot->bitmap;
        storageBin.prepare();
        const int rows = static_cast<int>(bm.rows);
        const int cols = static_cast<int>(bm.width);
        // Rows run downward from bitmap_top. For example, with top 10 and 12 rows, unflipped rows
        // land on y 9 down to -2. Flipped, y0 is 2 and the source rows are taken bottom first, so
        // they land on y 1 down to -10.
        const int y0 = flipY ? -slot->bitmap_top + rows : slot->bitmap_top;
        const int left = slot->bitmap_left;
        scanlineBin.reset(left, left + cols + 1);
        unsigned storedRows = 0;
        for (int i = 0; i < rows; ++i) {
            const int srcRow = flipY ? rows - 1 - i : i;
            const unsigned char* bits = bm.buffer + static_cast<ptrdiff_t>(bm.pitch) * srcRow;
            scanlineBin.reset_spans();
            // Bits are read most significant first. Column 10 reads byte 1 with mask 0x20.
            for (int j = 0; j < cols; ++j)
                if (bits[j >> 3] & (0x80 >> (j & 7)))
                    scanlineBin.add_cell(left + j, cover_full);
            if (scanlineBin.num_spans()) {
                scanlineBin.finalize(y0 - i - 1);
                storageBin.render(scanlineBin);
                ++storedRows;
            }
        }
        // The maximum edges are made exclusive. An empty glyph gets the inverted rectangle (1, 1,
        // 0, 0).
        if (storedRows)
            glyphBounds = rect_i(storageBin.min_x(), storageBin.min_y(), storageBin.max_x() + 1,
                                 storageBin.max_y() + 1);
        else
            glyphBounds = rect_i(1, 1, 0, 0);
        dataType = glyph_data_mono;
        dataSize = storageBin.byte_size();
        // The advance goes from 26.6 to pixels. For this kind it is not passed through the matrix.
        advanceX = slot->advance.x / 64.0;
        advanceY = slot->advance.y / 64.0;
        return true;
    }
    case glyph_ft2_lcd_outline: {
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        decompose(slot->outline);
        rect_d box = path.bounding_rect();
        // An empty path reports x1 > x2. Otherwise the box is rounded outward to whole units.
        if (box.x1 > box.x2)
            glyphBounds = rect_i(0, 0, 0, 0);
        else
            glyphBounds = rect_i(static_cast<int>(std::floor(box.x1)), static_cast<int>(std::floor(box.y1)),
                                 static_cast<int>(std::ceil(box.x2)), static_cast<int>(std::ceil(box.y2)));
        dataType = glyph_data_outline;
        dataSize = path.byte_size();
        advanceX = slot->advance.x / 64.0;
        advanceY = slot->advance.y / 64.0;
        affine.transform(&advanceX, &advanceY);
        return true;
    }
    case glyph_ft2_lcd_gray8:
    case glyph_ft2_lcd_lcd: {
        rasterizer.reset();
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
            decompose(slot->outline);
        else
            path.remove_all();
        // FT_OUTLINE_REVERSE_FILL marks the contour orientation. Flipping y reverses the
        // orientation again, so the sign of the thickening follows both.
        const bool reverse = (slot->outline.flags & FT_OUTLINE_REVERSE_FILL) != 0;
        const double d = reverse != flipY ? emboldenWeight : -emboldenWeight;
        const bool lcd = glyphKind == glyph_ft2_lcd_lcd;
        // LCD glyphs triple the width, because their x axis counts three samples per pixel. Widths
        // of magnitude 1/16 or less skip the contour stage entirely.
        const double w = lcd ? 3.0 * d : d;
        // With hintOversampling 5 and widthDivisor 1, LCD outlines are scaled by 0.2 in x and grey
        // outlines by 1.
        pipeline.scale_x(1.0 / ((lcd ? hintOversampling : 1.0) * widthDivisor));
        pipeline.contour_enabled(std::fabs(w) > 0.0625);
        if (std::fabs(w) > 0.0625)
            pipeline.contour_width(w);
        // Set before rasterizing, because render checks this flag for each scan line.
        storageLcd.lcdEnabled = lcd;
        rasterizer.add_path(pipeline);
        // An empty outline never reaches the store's prepare: clear it here.
        storageLcd.prepare();
        render_scanlines(rasterizer, scanline, storageLcd);
        if (storageLcd.num_scanlines())
            glyphBounds = rect_i(storageLcd.min_x(), storageLcd.min_y(), storageLcd.max_x() + 1,
                                 storageLcd.max_y() + 1);
        else
            glyphBounds = rect_i(1, 1, 0, 0);
        dataType = glyph_data_gray8;
        dataSize = storageLcd.byte_size();
        // LCD glyphs use the unhinted 16.16 advance plus 15 times extraAdvance; for example,
        // 655360 gives 10.0. Grey glyphs use the hinted 26.6 advance plus extraAdvance. Both
        // advances then pass through the full matrix.
        advanceX = lcd ? 3.0 * hintOversampling * extraAdvance + slot->linearHoriAdvance / 65536.0
                       : extraAdvance + slot->advance.x / 64.0;
        advanceY = slot->advance.y / 64.0;
        affine.transform(&advanceX, &advanceY);
        return true;
    }
    default:
        return false;
    }
}

void font_engine_ft2_lcd::write_glyph_to(int8u* data) const
{
    // The data comes from whichever store the last prepare_glyph filled. The caller must supply
    // data_size() bytes, and the data is valid only until the next prepare_glyph reuses the
    // stores.
    if (!data || dataSize == 0)
        return;
    switch (dataType) {
    case glyph_data_mono:
        storageBin.serialize(data);
        break;
    case glyph_data_gray8:
        storageLcd.serialize(data);
        break;
    case glyph_data_outline:
        path.serialize(data);
        break;
    default:
        break;
    }
}

bool font_engine_ft2_lcd::add_kerning(unsigned first, unsigned second, double* x, double* y)
{
    // first and second are glyph indices. Index 0, the missing glyph, is refused.
    if (!currentFace || first == 0 || second == 0 || !FT_HAS_KERNING(currentFace))
        return false;
    FT_Vector delta;
    FT_Get_Kerning(currentFace, first, second, FT_KERNING_DEFAULT, &delta);
    double dx = delta.x / 64.0;
    double dy = delta.y / 64.0;
    // For kinds 2 to 4, which include LCD and outline, the 26.6 kerning delta passes through the
    // matrix's 2x2 part. For mono and grey the delta is added unchanged.
    if (glyphKind >= 2 && glyphKind <= 4)
        affine.transform_2x2(&dx, &dy);
    *x += dx;
    *y += dy;
    return true;
}

} // namespace agg
