#pragma once
// Removes the render host's temporary output files when SIGINT, SIGTERM or SIGHUP ends the process; the
// process then dies of that signal as it would have without the handler (a shell reports 128+N), and a file
// the output was to replace stays as it was. A signal that was ignored when the process started (nohup)
// stays ignored.
//
// Threads: track, forget and Deferral run on any thread. The handler runs on whichever thread takes the
// signal; it only reads paths kept in fixed storage, unlinks them, restores the default action and
// re-raises, all async-signal-safe.

#include <csignal>
#include <string>

class InterruptCleanup {
public:
    // Installs the handler; from main, once, before any output is opened.
    static void installHandlers();

    InterruptCleanup() = default;
    ~InterruptCleanup() { forget(); }
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

    // The file to remove should a signal end the process before forget(). Without a free slot or for a path
    // longer than PATH_MAX nothing is kept and the owner alone removes the file. The three signals wait on
    // this thread while the slot fills, as the handler skips a slot half written.
    void track(const std::string& path);
    void forget();

    // Test seam: when set, called by track while the slot is being filled.
    static void (*testHookWhileFilling)();

    // Holds the three signals back on this thread while alive, so a short write started finishes and its own
    // clean-up runs; a signal that came meanwhile is taken when the deferral ends.
    class Deferral {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        sigset_t previous_;
    };

private:
    int slot_ = -1;
};
