/*
 * Stores one font's glyphs in a two-level table, where blocks_ holds a lazily allocated table of
 * 256 pointers per block. Those tables, the glyph records and the glyph bytes all come from the
 * cache's block_allocator, so nothing is freed before the cache itself is destroyed. The pool
 * keeps caches in creation order and evicts the front one when it is full.
 */
#include "gui/drawing/DravixGlyphCache.h"

#include <cstring>

namespace Ambri {

DravixFontCache::DravixFontCache(const char* signature)
    : signature_(signature ? signature : ""), allocator_(16384 - 16), blocks_(kBlocks, nullptr)
{
}

void DravixFontCache::slot(unsigned codePoint, unsigned& block, unsigned& entry)
{
    if (codePoint <= 0x10FFFF) {
        // U+20AC lands in block 0x20, entry 0xAC; U+10FFFF lands in block 0x10FF, the last Unicode
        // block.
        block = codePoint >> 8;
        entry = codePoint & 0xFF;
    } else {
        // Every code point above U+10FFFF shares this one slot, and because cacheGlyph never
        // overwrites, the first one cached answers for all of them.
        block = kBlocks - 1;
        entry = 0;
    }
}

const agg::glyph_cache* DravixFontCache::findGlyph(unsigned codePoint) const
{
    unsigned block, entry;
    slot(codePoint, block, entry);
    return blocks_[block] ? blocks_[block][entry] : nullptr;
}

agg::glyph_cache* DravixFontCache::cacheGlyph(unsigned codePoint, unsigned glyphIndex, unsigned dataSize,
                                              agg::glyph_data_type dataType, const agg::rect_i& bounds,
                                              double advanceX, double advanceY)
{
    unsigned block, entry;
    slot(codePoint, block, entry);
    if (!blocks_[block]) {
        auto** table = reinterpret_cast<agg::glyph_cache**>(
            allocator_.allocate(sizeof(agg::glyph_cache*) * 256, sizeof(agg::glyph_cache*)));
        // Zeroed so that untouched entries read as null in findGlyph.
        std::memset(table, 0, sizeof(agg::glyph_cache*) * 256);
        blocks_[block] = table;
    }
    if (blocks_[block][entry])
        return nullptr; // already there: never overwrite a cached glyph
    auto* glyph = reinterpret_cast<agg::glyph_cache*>(allocator_.allocate(sizeof(agg::glyph_cache), sizeof(double)));
    glyph->glyph_index = glyphIndex;
    glyph->data = dataSize ? allocator_.allocate(dataSize) : nullptr;
    glyph->data_size = dataSize;
    glyph->data_type = dataType;
    glyph->bounds = bounds;
    glyph->advance_x = advanceX;
    glyph->advance_y = advanceY;
    blocks_[block][entry] = glyph;
    return glyph;
}

void DravixFontCachePool::font(const char* signature)
{
    for (auto& f : fonts_) {
        if (f->fontIs(signature)) {
            current_ = f.get();
            return;
        }
    }
    // A hit does not move a cache, so the evicted one is the oldest created, not the least used;
    // erasing it frees every glyph it handed out. With maxFonts_ set to 0, the pool still keeps
    // one cache.
    if (fonts_.size() >= maxFonts_ && !fonts_.empty())
        fonts_.erase(fonts_.begin());
    fonts_.push_back(std::make_unique<DravixFontCache>(signature));
    current_ = fonts_.back().get();
}

} // namespace Ambri
