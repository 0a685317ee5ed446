#pragma once
// The drag-and-drop payload a native view hands to the frame's drag handlers: items by first/next with a
// size and a type. The frame and its views only borrow it.
//
// Threads: user-interface thread only.

#include "gui/CBaseObject.h"

namespace Ambri {

class CDragContainer : public CBaseObject {
public:
    enum ItemType : long { kFile = 0, kText = 2, kUnknown = -1, kError = -2 };

    explicit CDragContainer(void* platformDrag = nullptr);
    ~CDragContainer() override;

    // Restarts the iteration and answers the first item.
    virtual const void* first(long& size, long& type);
    // The next item (zero-terminated UTF-8, size without the terminator), valid until the next call;
    // null with type kError at the end. The base has no items: null, size and type untouched.
    virtual const void* next(long& size, long& type);
    virtual long getType(long index) const;
    virtual long getCount() const { return count_; }

    void* getPlatformDrag() const { return platformDrag_; }

protected:
    void* platformDrag_;
    long count_ = 0;
    long iterator_ = 0;
    // The last item handed out; freed by the destructor (malloc'ed).
    char* itemBuffer_ = nullptr;
};

// A payload of given texts or file paths, for the headless frame and tests.
class CListDragContainer : public CDragContainer {
public:
    // type kFile or kText for every item.
    CListDragContainer(const char* const* items, long count, long type);
    ~CListDragContainer() override;

    const void* next(long& size, long& type) override;
    long getType(long index) const override;

private:
    char** items_ = nullptr;
    long type_;
};

} // namespace Ambri
