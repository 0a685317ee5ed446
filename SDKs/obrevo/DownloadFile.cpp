#include "SDKs/obrevo/DownloadFile.h"

#include "SDKs/CORE/PreferenceDomain.h"
#include "SDKs/CORE/System.h"
#include "platform/folders/FolderLookup.h"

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

// Whether a character that would not show as itself starts at `p` (valid UTF-8, `left` bytes on): a C1
// control (C2 80-9F; U+009B starts a terminal escape) or a mark that breaks, reorders or hides the text
// around it, so that the name would show as another: U+061C (D8 9C), U+200B-U+200F (E2 80 8B-8F),
// U+2028-U+202E (E2 80 A8-AE), U+2060-U+2069 (E2 81 A0-A9; the unassigned U+2065 shows as nothing too)
// and U+FEFF (EF BB BF).
bool controlOrHiddenAt(const unsigned char* p, size_t left)
{
    if (left < 2)
        return false;
    if (p[0] == 0xC2)
        return p[1] >= 0x80 && p[1] <= 0x9F;
    if (p[0] == 0xD8)
        return p[1] == 0x9C;
    if (left < 3)
        return false;
    if (p[0] == 0xEF)
        return p[1] == 0xBB && p[2] == 0xBF;
    return p[0] == 0xE2 &&
           ((p[1] == 0x80 && ((p[2] >= 0x8B && p[2] <= 0x8F) || (p[2] >= 0xA8 && p[2] <= 0xAE))) ||
            (p[1] == 0x81 && p[2] >= 0xA0 && p[2] <= 0xA9));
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
    ok = ok && Core::Preferences::isValidUtf8(name.data(), name.size());
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name.data());
    for (size_t at = 0; ok && at < name.size(); ++at) {
        const unsigned char c = bytes[at];
        ok = c >= 0x20 && c != 0x7f && c != '/' && c != '\\' && !controlOrHiddenAt(bytes + at, name.size() - at);
    }
    return ok ? name : std::string(kFallbackDownloadName);
}

const char* downloadFolderName(const std::string& folder)
{
    return Platform::isHomeFolder(folder) ? "home folder" : "Downloads folder";
}

const char* currentDownloadFolderName()
{
    char folder[2048];
    const bool found = Core::System::getOSPath(folder, sizeof folder, Core::System::kOSPathDownloads, nullptr);
    return downloadFolderName(found ? folder : "");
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
