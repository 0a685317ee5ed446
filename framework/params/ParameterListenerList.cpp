#include "framework/params/ParameterListenerList.h"

#include "framework/params/ParameterChangeListener.h"

#include <thread>

namespace Zentil {

namespace {
// Notifications running on this thread; a writer called from inside one must not wait for itself.
thread_local int tNotifyDepth = 0;
} // namespace

ParameterListenerList::Block::Block(int cap)
    : capacity(cap), slots(new std::atomic<ParameterChangeListener*>[static_cast<size_t>(cap)])
{
    for (int i = 0; i < cap; ++i)
        slots[i].store(nullptr, std::memory_order_relaxed);
}

ParameterListenerList::~ParameterListenerList()
{
    delete block_.load();
}

void ParameterListenerList::waitForReaders() const
{
    while (readers_.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

bool ParameterListenerList::contains(ParameterChangeListener* listener) const
{
    const Block* b = block_.load(std::memory_order_acquire);
    if (!b || !listener)
        return false;
    const int n = b->count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (b->slots[i].load(std::memory_order_acquire) == listener)
            return true;
    return false;
}

int ParameterListenerList::size() const
{
    const Block* b = block_.load(std::memory_order_acquire);
    if (!b)
        return 0;
    int listed = 0;
    const int n = b->count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (b->slots[i].load(std::memory_order_acquire))
            ++listed;
    return listed;
}

bool ParameterListenerList::add(ParameterChangeListener* listener)
{
    if (!listener)
        return false;
    std::unique_lock<std::mutex> guard(writeLock_);
    if (contains(listener))
        return false;
    Block* b = block_.load(std::memory_order_acquire);
    Block* b_old = nullptr;
    int n = b ? b->count.load(std::memory_order_relaxed) : 0;
    if (!b || n == b->capacity) {
        // Compact into a larger array; readers keep using the old one until they finish.
        int live = 0;
        for (int i = 0; i < n; ++i)
            if (b->slots[i].load(std::memory_order_relaxed))
                ++live;
        auto fresh = std::make_unique<Block>(live < 4 ? 8 : live * 2);
        int j = 0;
        for (int i = 0; i < n; ++i)
            if (ParameterChangeListener* l = b->slots[i].load(std::memory_order_relaxed))
                fresh->slots[j++].store(l, std::memory_order_relaxed);
        fresh->count.store(j, std::memory_order_relaxed);
        block_.store(fresh.release(), std::memory_order_seq_cst);
        b_old = b;
        b = block_.load(std::memory_order_relaxed);
        n = b->count.load(std::memory_order_relaxed);
    }
    b->slots[n].store(listener, std::memory_order_release);
    b->count.store(n + 1, std::memory_order_release);
    if (b_old) {
        // The replaced array goes once no notification can still be walking it. Waiting happens outside
        // the writer lock, so a listener that edits the list from another thread cannot deadlock with us.
        if (tNotifyDepth > 0) {
            retired_.emplace_back(b_old);
        } else {
            guard.unlock();
            waitForReaders();
            delete b_old;
        }
    }
    return true;
}

bool ParameterListenerList::remove(ParameterChangeListener* listener)
{
    if (!listener)
        return false;
    std::unique_lock<std::mutex> guard(writeLock_);
    Block* b = block_.load(std::memory_order_acquire);
    if (!b)
        return false;
    bool found = false;
    const int n = b->count.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        if (b->slots[i].load(std::memory_order_relaxed) == listener) {
            b->slots[i].store(nullptr, std::memory_order_seq_cst);
            found = true;
        }
    }
    // A notification that already read the entry may still be calling it; let it finish. A listener
    // removing itself from inside its own notification is the exception (it cannot be waited for).
    guard.unlock();
    if (found && tNotifyDepth == 0)
        waitForReaders();
    return found;
}

void ParameterListenerList::notify(ParameterProperty* parameter, ParameterChangeListener* origin) const
{
    readers_.fetch_add(1, std::memory_order_seq_cst);
    ++tNotifyDepth;
    if (const Block* b = block_.load(std::memory_order_seq_cst)) {
        for (int i = b->count.load(std::memory_order_acquire) - 1; i >= 0; --i) {
            ParameterChangeListener* l = b->slots[i].load(std::memory_order_seq_cst);
            if (l && l != origin)
                l->parameterChanged(parameter);
        }
    }
    --tNotifyDepth;
    readers_.fetch_sub(1, std::memory_order_seq_cst);
}

} // namespace Zentil
