#include "SDKs/obrevo/DownloadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Obrevo {

const char* const kFallbackDownloadName = "update-installer.download";

std::string safeDownloadName(const char* address)
{
    std::string text = address ? address : "";
    const size_t cut = text.find_first_of("?#");
    if (cut != std::string::npos)
        text.resize(cut);
    const size_t slash = text.find_last_of('/');
    const std::string name = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    bool ok = !name.empty() && name.size() <= kMaxDownloadName && name[0] != '.' &&
              name.find("..") == std::string::npos;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\')
            ok = false;
    }
    return ok ? name : std::string(kFallbackDownloadName);
}

namespace {

bool writeAll(int fd, const char* data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string writeNewFile(const std::string& path, const char* data, size_t length)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const size_t split = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : path.size();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            attempt == 0 ? path : path.substr(0, split) + "-" + std::to_string(attempt) + path.substr(split);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::string();
        }
        const bool written = writeAll(fd, data, length);
        const bool closed = ::close(fd) == 0;
        if (written && closed)
            return candidate;
        ::unlink(candidate.c_str());
        return std::string();
    }
    return std::string();
}

} // namespace Obrevo
