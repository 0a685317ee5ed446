/*
 * Starts helper programs through posix_spawnp with an argument vector, so no shell parses the
 * text, and waits for their exit status. processRunner answers the runner installed with
 * setProcessRunner, or else a function-local spawn runner. The recording runner runs nothing and
 * stores each call under a mutex.
 */
#include "platform/process/ProcessRunner.h"

#include <atomic>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform {

namespace {

std::atomic<ProcessRunner*> gRunner{nullptr};

} // namespace

int SpawnProcessRunner::run(const std::string& program, const std::vector<std::string>& args)
{
    if (program.empty())
        return -1;
    // The vector holds the program as argv[0], each argument, and the terminating null.
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    // The const_cast only matches posix_spawnp's parameter type; the strings outlive the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The child gets the current process environment.
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error answers -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // posix_spawnp may report a failed exec only as exit status 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RecordingProcessRunner::run(const std::string& program, const std::vector<std::string>& args)
{
    std::lock_guard<std::mutex> guard(mLock);
    mCalls.push_back(Call{program, args});
    return mResult;
}

std::vector<RecordingProcessRunner::Call> RecordingProcessRunner::calls() const
{
    std::lock_guard<std::mutex> guard(mLock);
    // Answers a copy taken under the lock, so callers never see the vector while run appends to
    // it.
    return mCalls;
}

void setProcessRunner(ProcessRunner* runner)
{
    // The store is atomic, but the object is not owned: it must stay alive while installed.
    gRunner.store(runner);
}

ProcessRunner& processRunner()
{
    // The spawn runner is created on first use and serves whenever no runner is installed.
    static SpawnProcessRunner spawnRunner;
    ProcessRunner* runner = gRunner.load();
    return runner != nullptr ? *runner : spawnRunner;
}

} // namespace Platform
