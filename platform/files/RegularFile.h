#pragma once
// Opening files the user keeps (presets, preferences, lists and caches beside them) for reading: only a
// regular file (or a link to one) is ever opened, so a FIFO, device or socket planted under such a name can
// neither block the caller nor be read without end. Any thread.

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace Platform {

// A descriptor open for reading (close-on-exec), or -1 with errno set: ENOENT and the like from the file
// system, EISDIR for a folder, EINVAL for anything else that is not a regular file. `info`, when given,
// receives the opened file's status.
int openRegularFile(const char* path, struct stat* info = nullptr);
// The same for `name` inside the open folder `folderFd` (or AT_FDCWD).
int openRegularFileAt(int folderFd, const char* name, struct stat* info = nullptr);

// The same as a stream for reading ("rb"), or null.
std::FILE* openRegularFileStream(const char* path, struct stat* info = nullptr);

// Reads at most `limit` bytes from the start of the regular file into `out`. False, with `out` empty and
// errno set, when the file cannot be opened as above or a read fails. `whole`, when given, tells whether the
// end of the file came within the limit.
bool readRegularFile(const char* path, size_t limit, std::string& out, bool* whole = nullptr);
bool readRegularFileAt(int folderFd, const char* name, size_t limit, std::string& out, bool* whole = nullptr);

} // namespace Platform
