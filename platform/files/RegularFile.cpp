/*
 * Opens names for reading only when they are regular files, checking the kind with fstatat before
 * opening and again with fstat on the opened descriptor. The path forms pass AT_FDCWD to the At
 * forms. The stream form wraps the descriptor with fdopen. The read forms open, fill the string
 * through readBounded, then close, keeping the read's errno across the close.
 */
#include "platform/files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

// True, with errno set, when the file must be refused; a regular file gives false and leaves errno
// alone.
bool refuseKind(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return false;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return true;
}

// Reads until the end of the file or one byte past `limit`, so that a file of exactly `limit` bytes is whole.
bool readBounded(int fd, size_t limit, std::string& out, bool* whole)
{
    char buffer[4096];
    for (;;) {
        const size_t room = limit - out.size();
        // Near the limit one byte beyond the room is asked for: with limit 10 and nothing read
        // yet, want is 11, and getting 11 back shows the file is longer.
        const size_t want = room < sizeof buffer ? room + 1 : sizeof buffer;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            if (whole != nullptr)
                *whole = true;
            return true;
        }
        // The file runs past the limit, so only the room is kept and whole stays false.
        if (static_cast<size_t>(n) > room) {
            out.append(buffer, room);
            return true;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

int openRegularFileAt(int folderFd, const char* name, struct stat* info)
{
    if (name == nullptr || name[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    // Look before opening: opening a device can have effects of its own.
    struct stat before;
    if (::fstatat(folderFd, name, &before, 0) != 0 || refuseKind(before))
        return -1;
    // Non-blocking, in case the name was swapped for a FIFO between the look and the open.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // Checked again on the descriptor, since the name may have changed after fstatat.
    if (::fstat(fd, &st) != 0 || refuseKind(st)) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Reads block again once the file is known to be regular.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (info != nullptr)
        *info = st;
    return fd;
}

int openRegularFile(const char* path, struct stat* info)
{
    return openRegularFileAt(AT_FDCWD, path, info);
}

std::FILE* openRegularFileStream(const char* path, struct stat* info)
{
    const int fd = openRegularFile(path, info);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

bool readRegularFileAt(int folderFd, const char* name, size_t limit, std::string& out, bool* whole)
{
    out.clear();
    if (whole != nullptr)
        *whole = false;
    const int fd = openRegularFileAt(folderFd, name);
    if (fd < 0)
        return false;
    const bool read = readBounded(fd, limit, out, whole);
    const int why = errno;
    ::close(fd);
    if (!read) {
        out.clear();
        errno = why;
    }
    return read;
}

bool readRegularFile(const char* path, size_t limit, std::string& out, bool* whole)
{
    return readRegularFileAt(AT_FDCWD, path, limit, out, whole);
}

} // namespace Platform
