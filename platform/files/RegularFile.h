#pragma once
// Opening files the user keeps (presets, preferences) for reading: only a regular file (or a link to one) is
// ever opened, so a FIFO, device or socket planted under such a name can neither block the caller nor be
// read without end. Any thread.

#include <cstdio>
#include <sys/stat.h>

namespace Platform {

// A descriptor open for reading (close-on-exec), or -1 with errno set: ENOENT and the like from the file
// system, EISDIR for a folder, EINVAL for anything else that is not a regular file. `info`, when given,
// receives the opened file's status.
int openRegularFile(const char* path, struct stat* info = nullptr);

// The same as a stream for reading ("rb"), or null.
std::FILE* openRegularFileStream(const char* path, struct stat* info = nullptr);

} // namespace Platform
