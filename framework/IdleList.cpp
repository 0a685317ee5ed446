/*
 * Each editor is listed with a typed idle function under one recursive lock. The first add
 * installs a repeating timer of interval_ milliseconds, and a tick that finds the list empty
 * removes it again. Each tick first drops the items that were marked, then idles the rest in
 * order. remove only marks an item, so the vector changes shape only inside a tick.
 */
#include "framework/IdleList.h"

#include "platform/eventloop/EventLoop.h"

#include <algorithm>

namespace Zentil {

IdleList idleList;

IdleList::IdleList(Platform::EventLoop* loop) : loop_(loop)
{
    lock_.initSection();
}

IdleList::~IdleList()
{
    lock_.enter();
    if (timer_ && timerLoop_)
        timerLoop_->remove(timer_);
    timer_ = nullptr;
    items_.clear();
    lock_.leave();
    lock_.freeSection();
}

Platform::EventLoop& IdleList::loop()
{
    // timerLoop_ keeps the loop the timer went onto, so the timer is removed from that loop even
    // if the current loop has changed since.
    return loop_ ? *loop_ : Platform::GetCurrentEventLoop();
}

void IdleList::addItem(Ambri::CAmbriselEditor* editor, void (*idleEditor)(Ambri::CAmbriselEditor*))
{
    lock_.enter();
    items_.push_back(idleListItem{editor, false, idleEditor});
    lock_.leave();
    if (!timer_) {
        lock_.enter();
        // Checked again under the lock, because another thread may have installed the timer
        // between the unlocked check and this section.
        if (!timer_) {
            timerLoop_ = &loop();
            const auto ms = static_cast<uint64_t>(interval_);
            timer_ = timerLoop_->install(ms, ms, &IdleList::TimerCallback, this);
        }
        lock_.leave();
    }
}

void IdleList::remove(Ambri::CAmbriselEditor* editor)
{
    lock_.enter();
    for (auto& item : items_)
        if (item.editor == editor)
            item.removed = true;
    lock_.leave();
}

void IdleList::TimerCallback(Platform::EventLoopTimer*, void* userData)
{
    static_cast<IdleList*>(userData)->tick();
}

void IdleList::tick()
{
    // Only tries the lock. While an add or remove holds it, this round is skipped instead of
    // blocking the event loop, and the next tick runs.
    if (!lock_.tryEnter())
        return;
    if (items_.empty()) {
        lock_.leave();
        lock_.enter();
        if (timer_ && timerLoop_)
            timerLoop_->remove(timer_);
        timer_ = nullptr;
        lock_.leave();
        return;
    }
    // In place: a tick with nothing removed allocates nothing.
    items_.erase(std::remove_if(items_.begin(), items_.end(), &IdleList::canRemove), items_.end());
    // By index and re-checked each step: an editor's idle may append items or mark any of them, and an
    // editor marked during this pass may already be gone.
    for (size_t i = 0; i < items_.size(); ++i) {
        // Copied, not referenced: an idle that appends may reallocate items_ and move the element.
        const idleListItem item = items_[i];
        if (item.removed || !item.editor || !item.idleEditor)
            continue;
        item.idleEditor(item.editor);
    }
    lock_.leave();
}

size_t IdleList::itemCount()
{
    lock_.enter();
    const size_t n = items_.size();
    lock_.leave();
    return n;
}

bool IdleList::isTimerRunning()
{
    lock_.enter();
    const bool running = timer_ != nullptr;
    lock_.leave();
    return running;
}

} // namespace Zentil
