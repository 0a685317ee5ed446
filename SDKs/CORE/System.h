#pragma once
// System services of the utility layer: folder paths, revealing folders, opening web pages and running
// helper programs. No text ever goes through a shell: programs get their arguments as a vector.

#include <cstddef>

namespace Core {
namespace System {

// 0 the desktop, 1 and 2 the local application-support folder, 3 the user's application-support folder,
// 4 the user's download folder (home when there is none).
typedef int osPathType;
enum {
    kOSPathDesktop = 0,
    kOSPathLocalApplicationSupport = 1,
    kOSPathLocalApplicationSupport2 = 2,
    kOSPathUserApplicationSupport = 3,
    kOSPathDownloads = 4
};

// Writes the folder path with a trailing '/', then `suffix` when not null, into `destination` (at least 260
// bytes plus the suffix), or into a static 2048-byte buffer when it is null (one thread at a time). A folder
// that cannot be found leaves an empty text, with nothing appended. Answers the buffer.
char* getOSPath(char* destination, osPathType type, const char* suffix);
// The same with an explicit capacity; false (and an empty destination) on failure or when it does not fit.
bool getOSPath(char* destination, size_t capacity, osPathType type, const char* suffix);

// Opens an http:// or https:// address with the default handler (xdg-open). Anything else, or an address
// with blanks or control characters, does nothing. True when the address was handed on.
bool showURL(const char* url);

// Shows an existing folder (absolute path) in the file browser: xdg-open with the path as its one argument.
// 0 when the browser was asked, -1 when the path is not an existing absolute folder, kRevealNoOpener when
// xdg-open could not be started (not installed).
constexpr int kRevealNoOpener = -2;
int revealFolder(const char* path);

} // namespace System
} // namespace Core

// Runs `program` (found through PATH when it holds no '/') with the null-terminated argument list `args`
// (may be null) after argv[0], without a shell, and waits. The program's exit status, -1 when it could not
// start.
int runProcess(const char* program, const char* const* args);

// The folder-reveal command line `open "<folder>"` (or `open <folder>`): everything after "open " (inside the
// quotes when quoted) is the folder, taken verbatim and handed to Core::System::revealFolder. Nothing else is
// run: any other command line is refused with -1; no text is split or passed to a shell.
int runProcess(const char* commandLine);
