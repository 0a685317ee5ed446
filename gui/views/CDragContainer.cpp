/*
 * Implements drag payloads. The base answers no items, while the list form duplicates its strings
 * at construction and hands each one out through a reused malloc'ed buffer.
 */
#include "gui/views/CDragContainer.h"

#include <cstdlib>
#include <cstring>

namespace Ambri {

CDragContainer::CDragContainer(void* platformDrag) : platformDrag_(platformDrag) {}

CDragContainer::~CDragContainer()
{
    std::free(itemBuffer_);
}

const void* CDragContainer::first(long& size, long& type)
{
    iterator_ = 0;
    return next(size, type);
}

const void* CDragContainer::next(long&, long&)
{
    return nullptr;
}

long CDragContainer::getType(long) const
{
    return kUnknown;
}

CListDragContainer::CListDragContainer(const char* const* items, long count, long type)
    : CDragContainer(nullptr), type_(type)
{
    if (!items || count <= 0)
        return;
    // count_ is set only after the copy, so null items or a count of zero or less leave an empty
    // list. A null entry becomes an empty string.
    items_ = new char*[static_cast<size_t>(count)]();
    for (long i = 0; i < count; ++i)
        items_[i] = strdup(items[i] ? items[i] : "");
    count_ = count;
}

CListDragContainer::~CListDragContainer()
{
    for (long i = 0; i < count_; ++i)
        std::free(items_[i]);
    delete[] items_;
}

const void* CListDragContainer::next(long& size, long& type)
{
    if (iterator_ >= count_) {
        size = 0;
        type = kError;
        return nullptr;
    }
    // The previous item is freed here, so each returned pointer lasts until the next call. With
    // two items, the third call answers null and kError.
    std::free(itemBuffer_);
    itemBuffer_ = strdup(items_[iterator_++]);
    if (!itemBuffer_) {
        size = 0;
        type = kError;
        return nullptr;
    }
    size = static_cast<long>(std::strlen(itemBuffer_));
    type = type_;
    return itemBuffer_;
}

long CListDragContainer::getType(long index) const
{
    if (index < 0 || index >= count_)
        return type_ == kText ? kError : kUnknown;
    return type_;
}

} // namespace Ambri
