/*
 * Creates a uniquely named file with O_EXCL and O_NOFOLLOW and tracks its descriptor and path.
 * discard closes the descriptor and unlinks the file, and create and the destructor both call it;
 * placed clears the path first so the unlink is skipped.
 */
#include "platform/files/TemporaryFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

std::atomic<unsigned> gTemporaryCounter{0};

} // namespace

TemporaryFile::~TemporaryFile()
{
    discard();
}

bool TemporaryFile::create(const std::string& folder, const std::string& name, const char* tag, unsigned mode)
{
    discard();
    const std::string base = name.size() > 200 ? name.substr(0, 200) : name;
    // A name already taken (EEXIST) moves on to the next counter value; any other failure stops at
    // once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = folder + "." + base + "." + tag + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(gTemporaryCounter.fetch_add(1));
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd_ >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    path_.clear();
    return false;
}

bool TemporaryFile::finish()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    const bool flushed = ::fsync(fd_) == 0;
    // The errno from fsync is saved because close may overwrite it.
    const int why = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!flushed)
        errno = why;
    return flushed && closed;
}

void TemporaryFile::placed()
{
    path_.clear();
}

void TemporaryFile::discard()
{
    // errno is restored at the end, so a failure path that discards keeps its cause.
    const int why = errno;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
    errno = why;
}

} // namespace Platform
