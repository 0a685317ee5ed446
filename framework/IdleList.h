#pragma once
// The process-wide list of open editors that get idle() every 25 ms from one repeating timer on the
// user-interface event loop; the timer runs only while editors are listed.
//
// Threads: add and remove from any thread (they wait for the list lock); ticks run on the thread that
// drives the event loop and only try the lock. The lock is recursive, so an editor's idle may add or
// remove editors, itself included: remove only marks, and a marked item is neither idled nor touched
// again, also later in the same tick.

#include "SDKs/CORE/CriticalSection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {
struct EventLoopTimer;
class EventLoop;
}
namespace Ambri {
class CAmbriselEditor;
}

namespace Zentil {

struct idleListItem {
    Ambri::CAmbriselEditor* editor;
    bool removed;
    // isOpen() then idle() on the editor; set where the editor's type is complete.
    void (*idleEditor)(Ambri::CAmbriselEditor* editor);
};

class IdleList {
public:
    // loop: not owned; null uses Platform::GetCurrentEventLoop() at each install.
    explicit IdleList(Platform::EventLoop* loop = nullptr);
    virtual ~IdleList();
    IdleList(const IdleList&) = delete;
    IdleList& operator=(const IdleList&) = delete;

    template <class Editor>
    void add(Editor* editor)
    {
        addItem(editor, [](Ambri::CAmbriselEditor* e) {
            auto* typed = static_cast<Editor*>(e);
            if (typed->isOpen())
                typed->idle();
        });
    }
    void remove(Ambri::CAmbriselEditor* editor);
    static bool canRemove(const idleListItem& item) { return item.removed; }
    // One tick, as the timer runs it.
    void tick();

    // Items listed (marked ones included) and whether the timer runs.
    size_t itemCount();
    bool isTimerRunning();
    int32_t getInterval() const { return interval_; }

private:
    void addItem(Ambri::CAmbriselEditor* editor, void (*idleEditor)(Ambri::CAmbriselEditor*));
    static void TimerCallback(Platform::EventLoopTimer* timer, void* userData);
    Platform::EventLoop& loop();

    std::vector<idleListItem> items_;
    Core::Threads::CriticalSection lock_;
    int32_t interval_ = 25;
    Platform::EventLoop* loop_;
    Platform::EventLoop* timerLoop_ = nullptr;
    Platform::EventLoopTimer* timer_ = nullptr;
};

// The one list of the process.
extern IdleList idleList;

} // namespace Zentil
