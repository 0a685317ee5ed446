#include "SDKs/CORE/CFileIterator.h"

#include "SDKs/CORE/BoundedText.h"
#include "platform/files/RegularFile.h"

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

// Names listed in the folder's ".hidden" file, one per line. Only a regular file is read, and only its
// first kMaxHiddenList bytes: a FIFO or device under that name must not stall the listing.
std::set<std::string> readHiddenList(int folderFd)
{
    std::set<std::string> names;
    std::string text;
    if (!Platform::readRegularFileAt(folderFd, ".hidden", kMaxHiddenList, text))
        return names;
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
    : flags_(flags)
{
    pathValid_ = path != nullptr && Core::Text::copyBounded(path_, sizeof path_, path);
    if (!pathValid_)
        path_[0] = '\0';
}

bool CFileIterator::open()
{
    opened_ = true;
    if (!pathValid_ || path_[0] == '\0')
        return false;
    const int folderFd = ::open(path_, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    DIR* dir = ::fdopendir(folderFd);
    if (dir == nullptr) {
        ::close(folderFd);
        return false;
    }
    const std::set<std::string> hidden =
        (flags_ & kListHidden) ? std::set<std::string>() : readHiddenList(folderFd);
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
        names_.push_back(std::move(item));
    }
    ::closedir(dir); // closes folderFd too
    // Byte order of the names themselves (strcmp compares unsigned bytes), a folder's '/' aside.
    auto bare = [](const std::string& item) { return item[0] == '/' ? item.c_str() + 1 : item.c_str(); };
    std::sort(names_.begin(), names_.end(),
              [&](const std::string& a, const std::string& b) { return std::strcmp(bare(a), bare(b)) < 0; });
    return true;
}

int CFileIterator::findNext(char* name)
{
    if (!opened_ && !open())
        return 0;
    if (name == nullptr || next_ >= names_.size())
        return 0;
    const std::string& item = names_[next_++];
    std::memcpy(name, item.c_str(), item.size() + 1);
    return 1;
}
