/*
 * Implements the static label over a heap buffer it owns. capacity_ counts characters, so the
 * buffer is always capacity_ + 1 bytes. setText grows the buffer only when a text does not fit and
 * never shrinks it. A copy duplicates the whole buffer, and the destructor frees it.
 */
#include "gui/controls/CTextLabel.h"

#include <cstring>

namespace Ambri {

namespace {
constexpr int32_t kInitialBytes = 256;
}

CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, long style)
    : CParamDisplay(size, background, style), text_(new char[kInitialBytes]()), capacity_(kInitialBytes - 1)
{
    if (text)
        setText(text);
    setDirty(true);
}

CTextLabel::CTextLabel(const CTextLabel& other)
    : CParamDisplay(other), text_(new char[other.capacity_ + 1]()), capacity_(other.capacity_)
{
    std::memcpy(text_, other.text_, static_cast<size_t>(capacity_) + 1);
}

CTextLabel::~CTextLabel()
{
    delete[] text_;
    text_ = nullptr;
}

bool CTextLabel::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CTextLabel") == 0 || CParamDisplay::isTypeOf(name));
}

CView* CTextLabel::newCopy() const
{
    return new CTextLabel(*this);
}

void CTextLabel::setText(const char* text)
{
    if (text) {
        const size_t length = std::strlen(text);
        // For example, a 300-character text exceeds the initial 255, so the buffer becomes 600
        // bytes and capacity_ 599. A later 500-character text then fits without reallocating.
        if (length + 1 > static_cast<size_t>(capacity_) + 1) {
            // Twice the text's length, as long as that stays within the label's size type.
            const size_t bytes = length * 2 > length + 1 && length * 2 < 0x7fffffff ? length * 2 : length + 1;
            char* grown = new char[bytes]();
            delete[] text_;
            text_ = grown;
            capacity_ = static_cast<int32_t>(bytes - 1);
        }
        std::memcpy(text_, text, length + 1);
    }
    // A null text leaves the old text in place but still requests a redraw.
    setDirty(true);
}

void CTextLabel::draw(CDrawContext* context)
{
    drawText(context, text_);
    setDirty(false);
}

} // namespace Ambri
