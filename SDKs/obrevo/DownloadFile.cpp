#include "SDKs/obrevo/DownloadFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Obrevo {

const char* const kFallbackDownloadName = "update-installer.download";

namespace {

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
    if (!name.empty())
        file_.create(folder, name, "part", 0644);
}

std::string PartialDownload::publish()
{
    if (file_.fd() < 0 || !file_.finish()) {
        file_.discard();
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
        if (moveToNewName(file_.path(), candidate)) {
            file_.placed();
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    file_.discard();
    return std::string();
}

} // namespace Obrevo
