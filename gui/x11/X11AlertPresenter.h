#pragma once
// Shows the message boxes over the open X11 editor windows: the platform's window presenter while at least
// one is open (installed by the first, removed with the last). An alert goes to the window of the calling
// thread that last had the user's pointer or keys, else to the one opened last; with no window on that
// thread it answers the default button and logs its text, as with no window open at all.
//
// Threads: frames register, unregister and report input on their user-interface thread; present may be
// called on any thread and shows only on the thread of a window.

#include "platform/alerts/AlertPresenter.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Ambri {

class CFrameX11;

class X11AlertPresenter : public Platform::AlertPresenter {
public:
    // The one presenter of the process (the platform's hook holds one pointer).
    static X11AlertPresenter& shared();
    ~X11AlertPresenter() override;

    void frameOpened(CFrameX11* frame);
    void frameClosed(CFrameX11* frame);
    void frameUsed(CFrameX11* frame);
    size_t openFrames() const;

    int present(const Platform::Alert& alert) override;

private:
    X11AlertPresenter() = default;

    struct Entry {
        CFrameX11* frame;
        std::thread::id thread;
        uint64_t used;
    };
    mutable std::mutex lock_;
    std::vector<Entry> frames_;
    uint64_t clock_ = 0;
};

} // namespace Ambri
