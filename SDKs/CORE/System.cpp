/*
 * Wraps folder lookup, web-page opening, folder revealing and program running. Every external
 * program goes through the platform process runner with its arguments as a list. The command-line
 * form of runProcess accepts only a folder reveal, which it hands to revealFolder.
 */
#include "SDKs/CORE/System.h"

#include "SDKs/CORE/FileHelpers.h"
#include "platform/process/ProcessRunner.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace Core {
namespace System {

char* getOSPath(char* destination, osPathType type, const char* suffix)
{
    // Shared by every call with a null destination, so the next such call overwrites the returned
    // text.
    static char buffer[2048];
    if (destination == nullptr) {
        ::getOSPath(buffer, sizeof buffer, type, suffix);
        return buffer;
    }
    ::getOSPath(destination, 260 + (suffix ? std::strlen(suffix) : 0), type, suffix);
    return destination;
}

bool getOSPath(char* destination, size_t capacity, osPathType type, const char* suffix)
{
    return ::getOSPath(destination, capacity, type, suffix);
}

bool showURL(const char* url)
{
    if (url == nullptr)
        return false;
    size_t schemeLength = 0;
    if (::strncasecmp(url, "http://", 7) == 0)
        schemeLength = 7;
    else if (::strncasecmp(url, "https://", 8) == 0)
        schemeLength = 8;
    else
        return false;
    const char* host = url + schemeLength;
    if (*host == '\0' || *host == '/' || *host == '?' || *host == '#')
        return false;
    for (const char* p = url; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c >= 0x7f) // a valid address is printable ASCII; blanks and bytes above are encoded
            return false;
    }
    // The runner's status is not checked: true means only that the address was handed on.
    Platform::processRunner().run("xdg-open", {std::string(url)});
    return true;
}

int revealFolder(const char* path)
{
    if (path == nullptr || path[0] != '/')
        return -1;
    struct stat st;
    // stat follows the path, so a link to a folder also passes.
    if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return -1;
    // A program that cannot be found either fails to start or exits with the shell's 127.
    const int status = Platform::processRunner().run("xdg-open", {std::string(path)});
    return status < 0 || status == 127 ? kRevealNoOpener : 0;
}

} // namespace System
} // namespace Core

int runProcess(const char* program, const char* const* args)
{
    if (program == nullptr || program[0] == '\0')
        return -1;
    std::vector<std::string> list;
    // A null list gives no arguments; the list ends at its first null entry.
    for (const char* const* a = args; a != nullptr && *a != nullptr; ++a)
        list.emplace_back(*a);
    return Platform::processRunner().run(program, list);
}

int runProcess(const char* commandLine)
{
    static const char kReveal[] = "open ";
    if (commandLine == nullptr || std::strncmp(commandLine, kReveal, sizeof kReveal - 1) != 0)
        return -1;
    // Example: open "/home/u/My Folder" leaves the quoted text, and the quotes are then stripped
    // to /home/u/My Folder. A lone quote stays, and revealFolder refuses any path not starting
    // with '/'.
    std::string folder(commandLine + sizeof kReveal - 1);
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
        folder = folder.substr(1, folder.size() - 2);
    return Core::System::revealFolder(folder.c_str());
}
