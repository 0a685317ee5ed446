#pragma once
// Fixed-capacity list of rectangles (64 unless grown by copyFrom); push_back beyond capacity drops.
//
// Threads: owned by one frame, user-interface thread.

#include "gui/CRect.h"

#include <cstdint>

namespace Ambri {

class CDirtyRectHelper {
public:
    CDirtyRectHelper();
    virtual ~CDirtyRectHelper();
    CDirtyRectHelper(const CDirtyRectHelper&) = delete;
    CDirtyRectHelper& operator=(const CDirtyRectHelper&) = delete;

    void clear() { size_ = 0; }
    int32_t size() const { return size_; }
    int32_t capacity() const { return capacity_; }
    void push_back(const CRect& rect);
    void copyFrom(const CDirtyRectHelper& other);
    // Entries in use; any other index answers an empty rectangle.
    const CRect& operator[](int32_t index) const;

private:
    CRect* entries_;
    int32_t capacity_ = 64;
    int32_t size_ = 0;
};

} // namespace Ambri
