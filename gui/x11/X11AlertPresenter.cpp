/*
 * Keeps a mutex-guarded list of open editor frames, each with the thread that opened it and a use
 * stamp from one shared counter. The presenter is installed as the platform's alert presenter
 * while that list is non-empty. Opening and input both bump the counter, so the highest stamp
 * marks the frame last opened or last used. present picks that frame among the calling thread's
 * own, then runs the alert on it.
 */
#include "gui/x11/X11AlertPresenter.h"

#include "gui/x11/CFrameX11.h"

#include <algorithm>

namespace Ambri {

X11AlertPresenter& X11AlertPresenter::shared()
{
    static X11AlertPresenter presenter;
    return presenter;
}

X11AlertPresenter::~X11AlertPresenter()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!frames_.empty())
        Platform::setWindowAlertPresenter(nullptr);
}

void X11AlertPresenter::frameOpened(CFrameX11* frame)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A new frame's stamp comes from the same counter as input, so a frame never used ranks by
    // when it opened.
    frames_.push_back(Entry{frame, std::this_thread::get_id(), ++clock_});
    if (frames_.size() == 1)
        Platform::setWindowAlertPresenter(this);
}

void X11AlertPresenter::frameClosed(CFrameX11* frame)
{
    std::lock_guard<std::mutex> guard(lock_);
    // All entries for the frame go together; an unknown frame returns without touching the
    // platform hook.
    const auto gone = std::remove_if(frames_.begin(), frames_.end(), [&](const Entry& e) { return e.frame == frame; });
    if (gone == frames_.end())
        return;
    frames_.erase(gone, frames_.end());
    if (frames_.empty())
        Platform::setWindowAlertPresenter(nullptr);
}

void X11AlertPresenter::frameUsed(CFrameX11* frame)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (Entry& e : frames_)
        if (e.frame == frame)
            e.used = ++clock_;
}

size_t X11AlertPresenter::openFrames() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return frames_.size();
}

int X11AlertPresenter::present(const Platform::Alert& alert)
{
    CFrameX11* chosen = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        uint64_t latest = 0;
        for (const Entry& e : frames_) {
            if (e.thread == std::this_thread::get_id() && e.used > latest && e.frame->isOpen() && e.frame->getFrame()) {
                chosen = e.frame;
                latest = e.used;
            }
        }
        if (chosen)
            chosen->remember();
    }
    if (!chosen)
        return Platform::answerDefault(alert, "no editor window open on this thread, answered the default");
    // The modal run happens outside the lock; std::mutex is not recursive, so a frameUsed or
    // frameClosed reached from its event loop on this thread would deadlock if the lock were held.
    const int answer = chosen->runAlert(alert);
    chosen->forget();
    return answer;
}

} // namespace Ambri
