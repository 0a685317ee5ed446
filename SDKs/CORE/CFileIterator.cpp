#include "SDKs/CORE/CFileIterator.h"

#include "SDKs/CORE/BoundedText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxName = 258;
constexpr size_t kMaxHiddenList = 64 * 1024;

// Names listed in the folder's ".hidden" file, one per line.
std::set<std::string> readHiddenList(int folderFd)
{
    std::set<std::string> names;
    const int fd = ::openat(folderFd, ".hidden", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return names;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() + static_cast<size_t>(n) > kMaxHiddenList)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.insert(line);
        start = end + 1;
    }
    return names;
}

} // namespace

CFileIterator::CFileIterator(const char* path, bool, int flags)
    : mFlags(flags)
{
    mPathValid = path != nullptr && Core::Text::copyBounded(mPath, sizeof mPath, path);
    if (!mPathValid)
        mPath[0] = '\0';
}

bool CFileIterator::open()
{
    mOpened = true;
    if (!mPathValid || mPath[0] == '\0')
        return false;
    const int folderFd = ::open(mPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    DIR* dir = ::fdopendir(folderFd);
    if (dir == nullptr) {
        ::close(folderFd);
        return false;
    }
    const std::set<std::string> hidden =
        (mFlags & kListHidden) ? std::set<std::string>() : readHiddenList(folderFd);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        if (hidden.count(name) != 0)
            continue;
        struct stat st;
        if (::fstatat(folderFd, name, &st, 0) != 0) // follows links; a broken one is skipped
            continue;
        std::string item;
        if (S_ISDIR(st.st_mode))
            item = std::string("/") + name;
        else if (S_ISREG(st.st_mode))
            item = name;
        else
            continue; // devices, pipes and sockets are never documents
        if (item.size() > kMaxName)
            continue;
        mNames.push_back(std::move(item));
    }
    ::closedir(dir); // closes folderFd too
    // Byte order of the names themselves (strcmp compares unsigned bytes), a folder's '/' aside.
    auto bare = [](const std::string& item) { return item[0] == '/' ? item.c_str() + 1 : item.c_str(); };
    std::sort(mNames.begin(), mNames.end(),
              [&](const std::string& a, const std::string& b) { return std::strcmp(bare(a), bare(b)) < 0; });
    return true;
}

int CFileIterator::findNext(char* name)
{
    if (!mOpened && !open())
        return 0;
    if (name == nullptr || mNext >= mNames.size())
        return 0;
    const std::string& item = mNames[mNext++];
    std::memcpy(name, item.c_str(), item.size() + 1);
    return 1;
}
