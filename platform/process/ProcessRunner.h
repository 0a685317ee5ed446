#pragma once
// Stand-in for starting helper programs (opening folders and web pages with xdg-open). A program gets its
// arguments as a vector and is started with posix_spawn: no shell ever sees the text, so quotes, blanks and
// "$( )" in a path stay part of one argument. Tests install a RecordingProcessRunner instead.

#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Runs `program` (looked up in PATH when it holds no '/') with `args` after argv[0] and waits for it.
    // Answers the program's exit status (0 ... 255), or -1 when it could not be started or did not exit.
    virtual int run(const std::string& program, const std::vector<std::string>& args) = 0;
};

class SpawnProcessRunner : public ProcessRunner {
public:
    int run(const std::string& program, const std::vector<std::string>& args) override;
};

// Records every call and runs nothing.
class RecordingProcessRunner : public ProcessRunner {
public:
    struct Call {
        std::string program;
        std::vector<std::string> args;
    };
    explicit RecordingProcessRunner(int result = 0) : mResult(result) {}

    int run(const std::string& program, const std::vector<std::string>& args) override;
    std::vector<Call> calls() const;

private:
    mutable std::mutex mLock;
    std::vector<Call> mCalls;
    int mResult;
};

// Installs the runner (nullptr: the posix_spawn runner). The caller keeps it alive while installed.
void setProcessRunner(ProcessRunner* runner);
ProcessRunner& processRunner();

} // namespace Platform
