#include "SDKs/obrevo/DownloadFile.h"

#include "SDKs/CORE/System.h"
#include "platform/folders/FolderLookup.h"

#include <cerrno>
#include <cstdint>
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

// One strict UTF-8 character at `p` (no overlong form, surrogate or value past U+10FFFF): its length, or 0
// when the bytes are not UTF-8.
size_t decodeUtf8(const unsigned char* p, size_t left, uint32_t& code)
{
    const unsigned char lead = p[0];
    size_t length;
    uint32_t least;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Marks that reorder or hide the text around them, so that a file manager would show the name as another.
bool reordersOrHides(uint32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C || (c >= 0x200B && c <= 0x200D) || c == 0xFEFF;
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
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name.data());
    for (size_t at = 0; ok && at < name.size();) {
        uint32_t c = 0;
        const size_t length = decodeUtf8(bytes + at, name.size() - at, c);
        ok = length > 0 && c >= 0x20 && c != 0x7f && c != '/' && c != '\\' && !reordersOrHides(c);
        at += length;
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
