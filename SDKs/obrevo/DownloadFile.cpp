#include "SDKs/obrevo/DownloadFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Obrevo {

const char* const kFallbackDownloadName = "update-installer.download";

namespace {

std::atomic<unsigned> gPartCounter{0};

// Moves `from` to `to` only when nothing is there: a rename that refuses to replace, or, on a file system
// without it, a second link and the removal of the first.
bool moveToNewName(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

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

PartialDownload::PartialDownload(const std::string& destination) : destination_(destination)
{
    const size_t slash = destination.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    if (name.empty())
        return;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = folder + "." + name + ".part-" + std::to_string(::getpid()) + "-" +
                     std::to_string(gPartCounter.fetch_add(1));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        temporary_.clear();
}

PartialDownload::~PartialDownload()
{
    discard();
}

void PartialDownload::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::string PartialDownload::publish()
{
    if (fd_ < 0)
        return std::string();
    const bool flushed = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!flushed || !closed) {
        discard();
        return std::string();
    }
    const size_t slash = destination_.find_last_of('/');
    const size_t dot = destination_.find_last_of('.');
    const size_t split = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot
                                                                                                    : destination_.size();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = attempt == 0 ? destination_
                                                   : destination_.substr(0, split) + "-" + std::to_string(attempt) +
                                                         destination_.substr(split);
        if (moveToNewName(temporary_, candidate)) {
            temporary_.clear();
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    discard();
    return std::string();
}

} // namespace Obrevo
