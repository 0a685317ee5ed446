/*
 * Connects a glyph engine to the pool. Every glyph() call first compares the engine's change stamp
 * with the last one seen and, on a change, selects or creates the cache for the engine's font
 * signature. On a lookup miss, the engine prepares the glyph, its metrics are stored in the
 * current cache, and the engine writes the glyph bytes into the cache's storage.
 * init_embedded_adaptors then points one adaptor at those bytes, so it is called after glyph() and
 * only while that cache survives.
 */
#pragma once
// Glyph cache of a render object: up to 32 font caches keyed by the engine's signature; inside one,
// glyphs are found by their full code point (plane, block, entry), so no two code points share a slot.

#include <agg_array.h>
#include <agg_font_cache_manager.h>

#include <memory>
#include <string>
#include <vector>

namespace Ambri {

class DravixFontCache {
public:
    explicit DravixFontCache(const char* signature);

    bool fontIs(const char* signature) const { return signature_ == signature; }
    const agg::glyph_cache* findGlyph(unsigned codePoint) const;
    agg::glyph_cache* cacheGlyph(unsigned codePoint, unsigned glyphIndex, unsigned dataSize,
                                 agg::glyph_data_type dataType, const agg::rect_i& bounds, double advanceX,
                                 double advanceY);

private:
    // Blocks of 256 code points up to U+10FFFF, then one shared slot for everything beyond Unicode
    // (the engine gives those the missing glyph anyway).
    static constexpr unsigned kBlocks = 0x1100 + 1;
    static void slot(unsigned codePoint, unsigned& block, unsigned& entry);

    std::string signature_;
    agg::block_allocator allocator_;
    // Indexed by the block number from slot(); it has kBlocks entries, each null until its first
    // glyph is cached.
    std::vector<agg::glyph_cache**> blocks_;
};

class DravixFontCachePool {
public:
    explicit DravixFontCachePool(unsigned maxFonts = 32) : maxFonts_(maxFonts) {}
    // Selects (or creates, dropping the oldest beyond the limit) the cache for a signature.
    void font(const char* signature);
    // Null until the first font() call.
    DravixFontCache* current() const { return current_; }
    size_t size() const { return fonts_.size(); }

private:
    unsigned maxFonts_;
    std::vector<std::unique_ptr<DravixFontCache>> fonts_;
    DravixFontCache* current_ = nullptr;
};

template <class Engine>
class DravixGlyphCacheManager {
public:
    using path_adaptor_type = typename Engine::path_adaptor_type;
    using gray8_adaptor_type = typename Engine::gray8_adaptor_type;
    using gray8_scanline_type = typename gray8_adaptor_type::embedded_scanline;
    using mono_adaptor_type = typename Engine::mono_adaptor_type;
    using mono_scanline_type = typename mono_adaptor_type::embedded_scanline;

    explicit DravixGlyphCacheManager(Engine& engine, unsigned maxFonts = 32) : fonts_(maxFonts), engine_(engine) {}
    DravixGlyphCacheManager(const DravixGlyphCacheManager&) = delete;
    DravixGlyphCacheManager& operator=(const DravixGlyphCacheManager&) = delete;

    const agg::glyph_cache* glyph(unsigned codePoint)
    {
        synchronize();
        DravixFontCache* cache = fonts_.current();
        // Null only when synchronize has not yet selected a cache.
        if (!cache)
            return nullptr;
        if (const agg::glyph_cache* gl = cache->findGlyph(codePoint))
            return gl;
        // A failed prepare caches nothing, so the same code point is tried again on the next call.
        if (!engine_.prepare_glyph(codePoint))
            return nullptr;
        agg::glyph_cache* gl = cache->cacheGlyph(codePoint, engine_.glyph_index(), engine_.data_size(),
                                                 engine_.data_type(), engine_.bounds(), engine_.advance_x(),
                                                 engine_.advance_y());
        if (gl)
            engine_.write_glyph_to(gl->data);
        return gl;
    }

    // A null glyph is ignored; scale affects only outlines, and data types other than the three
    // listed leave every adaptor as it was.
    void init_embedded_adaptors(const agg::glyph_cache* gl, double x, double y, double scale = 1.0)
    {
        if (!gl)
            return;
        switch (gl->data_type) {
        case agg::glyph_data_mono:
            mono_.init(gl->data, gl->data_size, x, y);
            break;
        case agg::glyph_data_gray8:
            gray8_.init(gl->data, gl->data_size, x, y);
            break;
        case agg::glyph_data_outline:
            path_.init(gl->data, gl->data_size, x, y, scale);
            break;
        default:
            break;
        }
    }

    path_adaptor_type& path_adaptor() { return path_; }
    gray8_adaptor_type& gray8_adaptor() { return gray8_; }
    gray8_scanline_type& gray8_scanline() { return gray8Scanline_; }
    mono_adaptor_type& mono_adaptor() { return mono_; }
    mono_scanline_type& mono_scanline() { return monoScanline_; }
    size_t fontCount() const { return fonts_.size(); }

private:
    void synchronize()
    {
        // changeStamp_ starts at -1, so the first call selects a cache unless the engine itself
        // reports -1.
        if (changeStamp_ != engine_.change_stamp()) {
            fonts_.font(engine_.font_signature());
            changeStamp_ = engine_.change_stamp();
        }
    }

    DravixFontCachePool fonts_;
    // A reference, so the engine must outlive the manager.
    Engine& engine_;
    int changeStamp_ = -1;
    path_adaptor_type path_;
    gray8_adaptor_type gray8_;
    gray8_scanline_type gray8Scanline_;
    mono_adaptor_type mono_;
    mono_scanline_type monoScanline_;
};

} // namespace Ambri
