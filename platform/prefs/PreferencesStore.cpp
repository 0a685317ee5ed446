#include "platform/prefs/PreferencesStore.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace Preferences {

namespace {

// Far beyond what a domain of a few short strings holds; a bigger file is not ours.
constexpr size_t kMaxFileSize = 4u << 20;

std::string configFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config";
    return std::string();
}

bool makeFolders(const std::string& folder)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/') {
            const std::string part = folder.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : mFd(fd) {}
    ~FileDescriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

// Reads the whole file; a missing file is an empty domain. Anything but a regular file is not read.
bool readFile(const std::string& path, std::string& contents)
{
    bool whole = false;
    if (!readRegularFile(path.c_str(), kMaxFileSize, contents, &whole))
        return errno == ENOENT;
    return whole;
}

void appendEscaped(std::string& out, const std::string& text)
{
    if (!text.empty() && text[0] == '#')
        out += '\\'; // a key must not read as a comment line
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '=': out += "\\="; break;
        default: out += c; break;
        }
    }
}

// Unescapes [begin, end) into out; stops at an unescaped '=' when stopAtEquals. Answers where it stopped.
const char* unescape(const char* begin, const char* end, bool stopAtEquals, std::string& out, bool& ok)
{
    ok = true;
    const char* p = begin;
    while (p < end) {
        char c = *p;
        if (c == '=' && stopAtEquals)
            return p;
        if (c == '\\') {
            if (p + 1 >= end) {
                ok = false;
                return p;
            }
            switch (p[1]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '=': out += '='; break;
            case '#': out += '#'; break;
            default: ok = false; return p;
            }
            p += 2;
            continue;
        }
        out += c;
        ++p;
    }
    return p;
}

} // namespace

void parse(const char* data, size_t size, Values& values)
{
    values.clear();
    if (data == nullptr)
        return;
    const char* p = data;
    const char* end = data + size;
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        const char* next = lineEnd < end ? lineEnd + 1 : end;
        // A file edited by hand may end its lines with CR LF; a CR we wrote is always escaped.
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        if (lineEnd > p && *p != '#') {
            std::string key, value;
            bool ok = false;
            const char* eq = unescape(p, lineEnd, true, key, ok);
            if (ok && eq < lineEnd && *eq == '=' && !key.empty()) {
                unescape(eq + 1, lineEnd, false, value, ok);
                if (ok)
                    values[key] = value;
            }
        }
        p = next;
    }
}

std::string serialize(const Values& values)
{
    std::string out = "# preference domain, written by the plug-in\n";
    for (const auto& entry : values) {
        appendEscaped(out, entry.first);
        out += '=';
        appendEscaped(out, entry.second);
        out += '\n';
    }
    return out;
}

std::string domainFile(const std::string& domain)
{
    if (domain.empty() || domain == "." || domain == ".." || domain.find('\0') != std::string::npos)
        return std::string();
    const std::string folder = configFolder();
    if (folder.empty())
        return std::string();
    std::string name = domain;
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    if (name[0] == '.')
        name[0] = '_';
    return folder + "/" + name + ".prefs";
}

bool getValue(const std::string& domain, const std::string& key, std::string& value)
{
    const std::string path = domainFile(domain);
    if (path.empty() || key.empty())
        return false;
    // Writers rename a complete file into place, so a plain read never sees half a file.
    std::string contents;
    if (!readFile(path, contents))
        return false;
    Values values;
    parse(contents.data(), contents.size(), values);
    auto it = values.find(key);
    if (it == values.end())
        return false;
    value = it->second;
    return true;
}

bool setValue(const std::string& domain, const std::string& key, const std::string& value)
{
    const std::string path = domainFile(domain);
    if (path.empty() || key.empty())
        return false;
    if (!makeFolders(path.substr(0, path.find_last_of('/'))))
        return false;

    // The lock file serialises read-modify-write across threads (each open is its own lock) and processes.
    FileDescriptor lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0)
        return false;
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    std::string contents;
    if (!readFile(path, contents))
        return false;
    Values values;
    parse(contents.data(), contents.size(), values);
    values[key] = value;
    const std::string text = serialize(values);
    return replaceFileContents(path, text.data(), text.size());
    // The lock goes with the descriptor.
}

bool synchronize(const std::string& domain)
{
    return !domainFile(domain).empty();
}

} // namespace Preferences
} // namespace Platform
