#pragma once
// A virtual X server of the caller's own: Xvfb on a free display number (-displayfd) with a fixed
// 1024x768x24 screen, its output sent to /dev/null, stopped by its process id. While it runs $DISPLAY names
// it, and a keeper connection holds it: the server ends with its last client (-terminate), so a process
// that dies takes the server with it. The X11 tests and the editor benchmark start one each.

#include "gui/x11/XcbConnection.h"
#include "tests/support/PumpUntil.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class XvfbServer {
public:
    XvfbServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-terminate", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        // The server never holds the caller's output open, so a runner reading it cannot wait on the server.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // A loaded machine starts the server slowly: wait for its number (or its end) as long as any X11 test
        // waits; the reader must not give up first, or the server fails writing and exits.
        std::string number;
        pollfd watch = {fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + TestSupport::kX11Patience;
        while (pid_ > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || ::poll(&watch, 1, int(left.count())) <= 0)
                break;
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
            ::setenv("DISPLAY", display_.c_str(), 1);
            keeper_.reset(new Ambri::X11::XcbConnection(display_.c_str()));
        }
    }
    ~XvfbServer()
    {
        keeper_.reset();
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when no server could be started.
    const std::string& display() const { return display_; }
    // The server's process (its CPU time is read from /proc by the editor benchmark).
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    std::string display_;
    std::unique_ptr<Ambri::X11::XcbConnection> keeper_;
};
