#pragma once
// A new hidden file beside the file it is to become: written first and moved into place only when complete,
// so that a crash or a failed write never leaves a partial file under the real name. It is created
// exclusively, so nothing already under its name is opened or followed, and removed when destroyed unless it
// was placed. Used by one thread at a time.

#include <string>

namespace Platform {

class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates "<folder>.<name>.<tag>-<pid>-<n>" open for reading and writing (close-on-exec) with `mode` less
    // the umask; `folder` is empty or ends with '/', and a name beyond 200 bytes is cut to keep within the
    // file system's limit. False with errno set.
    bool create(const std::string& folder, const std::string& name, const char* tag, unsigned mode);

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Flushes the bytes to disk and closes the descriptor; false with errno set when either fails.
    bool finish();
    // The file now lies under its real name: there is nothing left to remove.
    void placed();
    // Closes and removes the file; errno is kept as it was.
    void discard();

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace Platform
