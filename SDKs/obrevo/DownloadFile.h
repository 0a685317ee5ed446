#pragma once
// Where a downloaded file may go: a checked file name taken from an address, and the file itself, which the
// body is written into as it arrives under a hidden temporary name and which takes a new name only once it is
// complete, so that a download never replaces or follows anything that exists and never leaves a partial
// file under the name. Any thread; one PartialDownload is used by one thread at a time.

#include "platform/files/TemporaryFile.h"

#include <cstddef>
#include <string>

namespace Obrevo {

constexpr size_t kMaxDownloadName = 128;
// Used when the address gives no acceptable name.
extern const char* const kFallbackDownloadName;

// The address's last path segment (query and fragment dropped) when it is a plain file name: not empty, at
// most kMaxDownloadName bytes of UTF-8, no '/' or '\', no control characters (C0, DEL, C1), no line or
// paragraph separators (U+2028, U+2029), no marks that reorder or hide text (U+202A-U+202E, U+2060-U+2069,
// U+200B-U+200F, U+061C, U+FEFF), not starting with '.', no "..". Otherwise the fallback name.
std::string safeDownloadName(const char* address);

// How the update texts name a download folder: "home folder" when `folder` is the home folder itself, else
// "Downloads folder".
const char* downloadFolderName(const std::string& folder);
// The same for the download folder as it is found now.
const char* currentDownloadFolderName();

class PartialDownload {
public:
    // Creates ".<name>.part-<pid>-<n>" beside `destination`, exclusively and without following a link, mode
    // 0644 less the umask (never executable).
    explicit PartialDownload(const std::string& destination);
    // The temporary file goes with it unless it was published.
    PartialDownload(const PartialDownload&) = delete;
    PartialDownload& operator=(const PartialDownload&) = delete;

    // Open for writing; -1 when the file could not be created.
    int fd() const { return file_.fd(); }
    // Flushes and closes the file and gives it the destination's name, or "<name>-1<ext>" up to
    // "<name>-99<ext>" when that exists; nothing that exists is ever replaced. Answers the path used, or empty
    // on failure (the temporary file is then removed).
    std::string publish();

private:
    std::string destination_;
    Platform::TemporaryFile file_;
};

} // namespace Obrevo
