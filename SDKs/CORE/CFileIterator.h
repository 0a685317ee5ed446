#pragma once
// Lists a folder one entry at a time, in byte order of the names so that the order never depends on the
// file system. Folders come back with a leading '/'; names beginning with '.' are skipped; items named in the
// folder's ".hidden" file (the desktop's way of hiding items) are listed only with flag bit 0. Only plain
// files and folders (also behind symbolic links) are listed.

#include <string>
#include <vector>

class CFileIterator {
public:
    enum { kListHidden = 1 };

    // Copies the folder path (at most 259 bytes; a longer one lists nothing). `option` has no effect.
    CFileIterator(const char* path, bool option = false, int flags = 0);
    ~CFileIterator() = default;

    CFileIterator(const CFileIterator&) = delete;
    CFileIterator& operator=(const CFileIterator&) = delete;

    // Writes the next name (at most 258 bytes and the terminator; `name` holds at least 260 bytes) and answers
    // 1; answers 0 at the end of the listing or when the folder cannot be read.
    int findNext(char* name);

private:
    bool open();

    char path_[260];
    int flags_;
    bool pathValid_;
    bool opened_ = false;
    std::vector<std::string> names_; // sorted, folders already carry their '/'
    size_t next_ = 0;
};
