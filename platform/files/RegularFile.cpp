#include "platform/files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

bool refuseKind(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return false;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return true;
}

} // namespace

int openRegularFile(const char* path, struct stat* info)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    // Look before opening: opening a device can have effects of its own.
    struct stat before;
    if (::stat(path, &before) != 0 || refuseKind(before))
        return -1;
    // Non-blocking, in case the name was swapped for a FIFO between the look and the open.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || refuseKind(st)) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (info != nullptr)
        *info = st;
    return fd;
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

} // namespace Platform
