#include "platform/files/AtomicFile.h"

#include "platform/files/TemporaryFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int kMaxLinkHops = 40;

// The folder part of `path` (with its trailing '/', empty for a bare name) and the name after it.
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link whose chain ends at a missing name: the file to create there, in the folder the chain leads into.
bool missingEndOfLinks(std::string current, std::string& target)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        std::string folder, name;
        splitPath(current, folder, name);
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return false;
            if (name.empty() || name == "." || name == "..") {
                errno = EISDIR;
                return false;
            }
            char* realFolder = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
            if (realFolder == nullptr)
                return false; // the folder the link leads into is missing too
            const std::string base(realFolder);
            std::free(realFolder);
            target = (base == "/" ? base : base + "/") + name;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            errno = ENOENT; // a missing folder part on the way
            return false;
        }
        char text[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), text, sizeof text);
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) >= sizeof text || n == 0) {
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        const std::string next(text, static_cast<size_t>(n));
        current = next[0] == '/' ? next : folder + next;
    }
    errno = ELOOP;
    return false;
}

} // namespace

bool writeAll(int fd, const void* bytes, size_t size)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool resolveWriteTarget(const std::string& path, std::string& target)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
        return true;
    }
    return errno == ENOENT && missingEndOfLinks(path, target);
}

bool replaceFileContents(const std::string& requested, const void* data, size_t size)
{
    if (requested.empty() || (data == nullptr && size > 0)) {
        errno = EINVAL;
        return false;
    }
    std::string path;
    if (!resolveWriteTarget(requested, path))
        return false;
    // Only a regular file is ever replaced: a folder, device, FIFO or socket under the name (or behind its
    // link) stays as it is, and nothing is opened on it.
    struct stat target;
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        errno = S_ISDIR(target.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    std::string folder, base;
    splitPath(path, folder, base);
    if (base.empty()) {
        errno = EISDIR;
        return false;
    }
    TemporaryFile temp;
    if (!temp.create(folder, base, "tmp", 0666))
        return false;
    struct stat old;
    bool ok = true;
    if (::stat(path.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
            ok = false;
        } else {
            ok = ::fchmod(temp.fd(), old.st_mode & 07777) == 0;
        }
    }
    ok = ok && writeAll(temp.fd(), data, size) && temp.finish() && ::rename(temp.path().c_str(), path.c_str()) == 0;
    if (!ok)
        return false; // the temporary file goes, errno stays
    temp.placed();
    return true;
}

} // namespace Platform
