#pragma once
// Whole-file replacement for files the user keeps: a crash or a full disk never leaves a half-written file.

#include <cstddef>
#include <string>

namespace Platform {

// Writes the bytes to a new hidden file beside `path`, flushes it to disk and renames it over `path`.
// An existing file keeps its permission bits; a new one gets 0666 less the umask. A symbolic link at `path`
// is followed, so the file it names is replaced and the link kept; a link to a missing name in an existing
// folder is written through (the file is created there and the link kept), one into a missing folder fails
// with ENOENT (ELOOP for a chain of links without end) and stays as it was. Only a regular file is replaced:
// when the name (or its link) leads to a folder (EISDIR) or a device, FIFO or socket (EINVAL), nothing is
// opened or written. On any failure (open, short or failed write, flush, rename) the old file stays untouched, the
// temporary file is removed, errno tells why and the answer is false.
bool replaceFileContents(const std::string& path, const void* data, size_t size);

// Writes every byte to `fd`, going on after signals; false with errno set (ENOSPC for a write that takes
// nothing).
bool writeAll(int fd, const void* data, size_t size);

// The file a write to `path` goes to: `path` itself, or, for a symbolic link, the file its chain of links
// ends at (existing, or a missing name in an existing folder), so that the link survives a rename onto it.
// False with errno set (ENOENT, ELOOP, ...) when a link cannot be written through.
bool resolveWriteTarget(const std::string& path, std::string& target);

} // namespace Platform
