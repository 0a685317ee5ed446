/*
 * Holds owned copies of a regular and a bold font file, fetched through a loader, and hands one of
 * them out according to the current style. When both names match, or no bold name is given, the
 * bold entry points at the regular buffer instead of loading it twice.
 */
#include "gui/drawing/CFontDesc.h"

#include <cstring>
#include <vector>

namespace Ambri {

const char* arial = "arial.ttf";
const char* arialbold = "arialbd.ttf";

namespace {
char* copyBytes(const std::vector<char>& bytes)
{
    // An empty entry still allocates a zero-length array, which delete[] releases in the
    // destructor.
    char* data = new char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    return data;
}
} // namespace

CFontDesc::CFontDesc(const char* regularName, const char* boldName, double size, int glyphCacheType,
                     FontEntryLoader loader)
    : size_(size), glyphCacheType_(glyphCacheType)
{
    std::vector<char> bytes;
    regularName_ = regularName;
    if (loader && regularName && loader(regularName, bytes)) {
        regularData_ = copyBytes(bytes);
        regularSize_ = static_cast<long>(bytes.size());
        regularLoaded_ = true;
    }
    // A failed bold load leaves boldData_ null and boldShared_ false, so the destructor deletes
    // nothing for it.
    if (boldName && (!regularName || std::strcmp(boldName, regularName) != 0)) {
        boldName_ = boldName;
        if (loader && loader(boldName, bytes)) {
            boldData_ = copyBytes(bytes);
            boldSize_ = static_cast<long>(bytes.size());
        }
    } else {
        boldData_ = regularData_;
        boldSize_ = regularSize_;
        boldName_ = regularName_;
        // The buffer counts as shared only when the regular load succeeded; the destructor then
        // skips the bold delete, so the buffer is freed once.
        boldShared_ = regularLoaded_;
    }
}

CFontDesc::~CFontDesc()
{
    if (boldData_ && !boldShared_ && boldData_ != regularData_)
        delete[] boldData_;
    delete[] regularData_;
    regularData_ = boldData_ = nullptr;
    regularSize_ = boldSize_ = 0;
}

void CFontDesc::getFont(const char*& data, long& size) const
{
    if (style_ == 1) {
        data = boldData_;
        size = boldSize_;
    } else {
        data = regularData_;
        size = regularSize_;
    }
}

const char* CFontDesc::getName() const
{
    return style_ == 1 ? boldName_ : regularName_;
}

// Built by a static initialiser at load, before any editor exists; the pointer is a constant.
CFontDesc gNormalFont(arial, arialbold, 12.0, 2);
CFontDesc* const kNormalFont = &gNormalFont;

} // namespace Ambri
