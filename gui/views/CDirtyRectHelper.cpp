/*
 * Stores rectangles in one heap array sized at construction; copyFrom may grow that array but
 * never shrinks it.
 */
#include "gui/views/CDirtyRectHelper.h"

#include <cstddef>

namespace Ambri {

namespace {
const CRect kEmptyRect;
}

CDirtyRectHelper::CDirtyRectHelper() : entries_(new CRect[64]()) {}

CDirtyRectHelper::~CDirtyRectHelper()
{
    delete[] entries_;
}

void CDirtyRectHelper::push_back(const CRect& rect)
{
    // Past capacity the rectangle is silently dropped.
    if (size_ < capacity_)
        entries_[size_++] = rect;
}

void CDirtyRectHelper::copyFrom(const CDirtyRectHelper& other)
{
    // Reallocates only for a larger source, so copying a list of 64 into an array of 128 keeps the
    // 128.
    if (other.capacity_ > capacity_) {
        delete[] entries_;
        entries_ = new CRect[static_cast<size_t>(other.capacity_)]();
        capacity_ = other.capacity_;
        size_ = 0;
    }
    for (int32_t i = 0; i < other.size_; ++i)
        entries_[i] = other.entries_[i];
    size_ = other.size_;
}

const CRect& CDirtyRectHelper::operator[](int32_t index) const
{
    return index >= 0 && index < size_ ? entries_[index] : kEmptyRect;
}

} // namespace Ambri
