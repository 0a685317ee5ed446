#pragma once
// The listeners of one parameter. Writers (add, remove) run on the main thread; notifications may run
// on any thread, the audio thread included, without a lock and without allocating. A slot array is
// never reallocated or freed under a reader: a grown array replaces the old one, which is freed only
// once no notification is in flight, and a removal waits for running notifications before returning,
// so a listener may be deleted as soon as it has been removed.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Zentil {

class ParameterChangeListener;
class ParameterProperty;

class ParameterListenerList {
public:
    ParameterListenerList() = default;
    ~ParameterListenerList();
    ParameterListenerList(const ParameterListenerList&) = delete;
    ParameterListenerList& operator=(const ParameterListenerList&) = delete;

    // False when the listener is already listed.
    bool add(ParameterChangeListener* listener);
    // Removes every occurrence; true when there was one.
    bool remove(ParameterChangeListener* listener);
    bool contains(ParameterChangeListener* listener) const;
    // Listed (non-empty) entries.
    int size() const;

    // Calls parameterChanged(parameter) on every listener from the last added to the first, skipping origin.
    void notify(ParameterProperty* parameter, ParameterChangeListener* origin) const;

private:
    struct Block {
        explicit Block(int cap);
        const int capacity;
        std::atomic<int> count{0};
        std::unique_ptr<std::atomic<ParameterChangeListener*>[]> slots;
    };

    void waitForReaders() const;

    std::atomic<Block*> block_{nullptr};
    mutable std::atomic<int> readers_{0};
    mutable std::mutex writeLock_;
    // Blocks replaced while this thread was itself notifying; freed with the list.
    std::vector<std::unique_ptr<Block>> retired_;
};

} // namespace Zentil
