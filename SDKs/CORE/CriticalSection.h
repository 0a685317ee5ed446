#pragma once
// The one lock type of the system: recursive for its owner; the audio thread only ever tries it.

namespace Platform {
class CriticalRegion;
}

namespace Core {
namespace Threads {

class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Owners call this while they are built; the memory is taken here, never on the audio thread.
    void initSection();
    void freeSection();

    // Waits without limit. Returns the platform status (0 when entered).
    int enter();
    // Never waits; true when the lock was taken.
    bool tryEnter();
    void leave();

private:
    Platform::CriticalRegion* region_ = nullptr;
};

} // namespace Threads
} // namespace Core
