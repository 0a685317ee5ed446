/*
 * Every splitter reads ranges from splitPath and copies them with bounded copies, so a part too
 * large for its buffer comes back empty, never cut. Folder chains are built in a 1024-byte stack
 * copy of the path, with '\' turned to '/' and mkdir called at each '/'. Free functions and their
 * Core::File twins share the code but differ in result conventions, such as 1 versus 0 for a saved
 * file.
 */
#include "SDKs/CORE/FileHelpers.h"

#include "SDKs/CORE/BoundedText.h"
#include "platform/files/AtomicFile.h"
#include "platform/folders/FolderLookup.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

using Core::Text::copyBounded;

// Capacity assumed for caller buffers passed without a size: a part must be at most 259 bytes.
constexpr size_t kCallerBuffer = 260;   // what callers pass for paths and their parts
constexpr size_t kMkDirLimit = 1024;    // longest path the folder-chain helpers take

// Where the parts of a path lie; every range points into the caller's text.
struct PathParts {
    const char* drive = "";
    size_t driveLength = 0;
    const char* folder = "";
    size_t folderLength = 0;
    const char* name = "";
    size_t nameLength = 0;
    const char* extension = "";
    size_t extensionLength = 0;
};

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The one rule every splitter follows. A drive prefix is set aside, then the split part runs to the first
// ':' or the end; the extension runs from the last '.' of the last segment (or from that ':') to the end of
// the text.
PathParts splitPath(const char* path)
{
    PathParts parts;
    if (path == nullptr)
        return parts;
    const char* start = path;
    // Any character before ':' counts as a drive; a one-character path is safe because path[1] is
    // then its terminator.
    if (path[0] != '\0' && path[1] == ':') {
        parts.drive = path;
        parts.driveLength = 2;
        start = path + 2;
    }
    const char* textEnd = start + std::strlen(start);
    const char* colon = std::strchr(start, ':');
    const char* end = colon ? colon : textEnd;

    const char* nameStart = start;
    for (const char* p = start; p < end; ++p) {
        if (isSeparator(*p))
            nameStart = p + 1;
    }
    const char* dot = nullptr;
    // Only the last '.' after the last separator counts, so "b.tar.gz" splits into "b.tar" and
    // ".gz".
    for (const char* p = nameStart; p < end; ++p) {
        if (*p == '.')
            dot = p;
    }
    const char* extensionStart = dot ? dot : end;

    parts.folder = start;
    parts.folderLength = static_cast<size_t>(nameStart - start);
    parts.name = nameStart;
    parts.nameLength = static_cast<size_t>(extensionStart - nameStart);
    parts.extension = extensionStart;
    // The extension runs past a ':' to the end of the text: "dir/f.txt:s" gives name "f" and
    // extension ".txt:s".
    parts.extensionLength = static_cast<size_t>(textEnd - extensionStart);
    return parts;
}

bool copyPart(char* out, size_t capacity, const char* text, size_t length)
{
    // A null output is a part the caller does not want, so it counts as success.
    if (out == nullptr)
        return true;
    return copyBounded(out, capacity, text, length);
}

// Creates the folder named by the text up to every '/' of `path` (already in `buffer`, '\' turned to '/').
void makeFolderChain(char* buffer, size_t length)
{
    // Starting at 1 keeps mkdir from getting an empty string for a leading '/': "/a/b/" makes "/a"
    // then "/a/b".
    for (size_t i = 1; i < length; ++i) {
        if (buffer[i] != '/')
            continue;
        buffer[i] = '\0';
        ::mkdir(buffer, 0777); // existing folders and other errors are the caller's to notice
        buffer[i] = '/';
    }
}

bool isFolder(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool getOSPath(char* destination, size_t capacity, osPathType type, const char* suffix)
{
    if (destination == nullptr || capacity == 0)
        return false;
    destination[0] = '\0';
    std::string folder;
    if (!Platform::findFolder(type, folder) || folder.empty())
        return false;
    for (char& c : folder) {
        if (c == '\\')
            c = '/';
    }
    if (folder.back() != '/')
        folder += '/';
    // Checked before the suffix, which lets the pointer overload pass 260 plus the suffix length:
    // a 259-byte folder and a 10-byte suffix make 269 bytes in a capacity of 270.
    if (folder.size() >= kCallerBuffer) // the folder itself must fit a 260-byte path
        return false;
    if (suffix != nullptr)
        folder += suffix;
    return copyBounded(destination, capacity, folder.c_str(), folder.size());
}

char* getOSPath(char* destination, osPathType type, const char* suffix)
{
    if (destination == nullptr)
        return nullptr;
    // The result is dropped; a failure has already left the destination empty.
    getOSPath(destination, kCallerBuffer + (suffix ? std::strlen(suffix) : 0), type, suffix);
    return destination;
}

bool Wubrin_splitpath(const char* path, char* drive, char* folder, char* name, char* extension)
{
    const PathParts parts = splitPath(path);
    // Each copy runs even after a failure, so every given output is filled or emptied.
    bool ok = copyPart(drive, kCallerBuffer, parts.drive, parts.driveLength);
    ok = copyPart(folder, kCallerBuffer, parts.folder, parts.folderLength) && ok;
    ok = copyPart(name, kCallerBuffer, parts.name, parts.nameLength) && ok;
    ok = copyPart(extension, kCallerBuffer, parts.extension, parts.extensionLength) && ok;
    return ok;
}

const char* getFileName(const char* path)
{
    // Names of 288 bytes or more come back empty.
    static char buffer[288];
    const PathParts parts = splitPath(path);
    copyBounded(buffer, sizeof buffer, parts.name, parts.nameLength);
    return buffer;
}

const char* getFileExt(const char* path)
{
    static char buffer[128];
    const PathParts parts = splitPath(path);
    copyBounded(buffer, sizeof buffer, parts.extension, parts.extensionLength);
    return buffer;
}

const char* getFilePath(const char* path)
{
    static char buffer[672];
    const PathParts parts = splitPath(path);
    // This check bounds the raw copies below; 672 bytes or more give an empty result.
    if (parts.driveLength + parts.folderLength >= sizeof buffer) {
        buffer[0] = '\0';
        return buffer;
    }
    std::memcpy(buffer, parts.drive, parts.driveLength);
    std::memcpy(buffer + parts.driveLength, parts.folder, parts.folderLength);
    buffer[parts.driveLength + parts.folderLength] = '\0';
    return buffer;
}

bool checkFileExtention(const char* path, const char* extension)
{
    if (path == nullptr || extension == nullptr)
        return false;
    char own[128];
    const PathParts parts = splitPath(path);
    // An extension of 128 bytes or more answers false instead of comparing a cut one.
    if (!copyBounded(own, sizeof own, parts.extension, parts.extensionLength))
        return false;
    return ::strcasecmp(own, extension) == 0;
}

void mkDirRecursive(const char* path)
{
    if (path == nullptr)
        return;
    const size_t length = strnlen(path, kMkDirLimit);
    if (length >= kMkDirLimit)
        return;
    char buffer[kMkDirLimit];
    std::memcpy(buffer, path, length + 1);
    for (size_t i = 0; i < length; ++i) {
        if (buffer[i] == '\\')
            buffer[i] = '/';
    }
    // No '/' is added, so "a/b/c" makes "a" and "a/b" only.
    makeFolderChain(buffer, length);
}

int saveBufferToFile(const char* path, char* data, long length)
{
    // A negative length is refused before the cast to size_t would make it huge.
    if (path == nullptr || length < 0)
        return 0;
    return Platform::replaceFileContents(path, data, static_cast<size_t>(length)) ? 1 : 0;
}

long fsize(FILE* file)
{
    if (file == nullptr)
        return -1;
    const off_t position = ::ftello(file);
    if (position < 0 || ::fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ::ftello(file);
    // The seek back runs before end is judged, so the stream is restored even when end could not
    // be read.
    if (::fseeko(file, position, SEEK_SET) != 0 || end < 0)
        return -1;
    // A position past the end answers 0, not a negative size.
    return end > position ? static_cast<long>(end - position) : 0;
}

namespace Core {
namespace File {

char* convertFilePath(FilePathType type, const char* source, char* destination)
{
    static char buffer[2048];
    if (source == nullptr)
        return nullptr;
    const size_t length = std::strlen(source);
    char* out = destination;
    if (out == nullptr) {
        // Only the static buffer is checked; a caller's destination is taken as large enough.
        if (length >= sizeof buffer)
            return nullptr;
        out = buffer;
    }
    const char from = type == 1 ? '/' : '\\';
    const char to = type == 1 ? '\\' : '/';
    // memmove lets source and destination be the same buffer.
    std::memmove(out, source, length + 1);
    for (size_t i = 0; i < length; ++i) {
        if (out[i] == from)
            out[i] = to;
    }
    return out;
}

char* getFileName(const char* path, char* name, size_t capacity)
{
    const PathParts parts = splitPath(path);
    copyBounded(name, capacity, parts.name, parts.nameLength);
    return name;
}

char* getFileName(const char* path, char* name)
{
    return getFileName(path, name, kCallerBuffer);
}

char* getFileExtension(const char* path, char* extension, size_t capacity)
{
    const PathParts parts = splitPath(path);
    copyBounded(extension, capacity, parts.extension, parts.extensionLength);
    return extension;
}

char* getFileExtension(const char* path, char* extension)
{
    return getFileExtension(path, extension, kCallerBuffer);
}

long getFileSize(const char* path)
{
    struct stat st;
    if (path == nullptr || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

int mkDirRecursive(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    const size_t length = strnlen(path, kMkDirLimit);
    // Room for an added '/' and the terminator: a 1022-byte path becomes 1023 bytes plus the
    // terminator.
    if (length + 1 >= kMkDirLimit) // room for the closing '/' and the terminator
        return 0;
    char buffer[kMkDirLimit];
    std::memcpy(buffer, path, length + 1);
    size_t used = length;
    // The empty path was refused above, so buffer[used - 1] exists; the added '/' makes
    // makeFolderChain create the last component too.
    if (!isSeparator(buffer[used - 1])) {
        buffer[used++] = '/';
        buffer[used] = '\0';
    }
    for (size_t i = 0; i < used; ++i) {
        if (buffer[i] == '\\')
            buffer[i] = '/';
    }
    makeFolderChain(buffer, used);
    // Judged by the result, so a folder that already existed answers 1.
    return isFolder(buffer) ? 1 : 0;
}

int saveBufferToFile(const char* path, char* data, unsigned int length)
{
    if (path == nullptr)
        return -1;
    // The free version's replacement with the opposite convention: 0 on success.
    return Platform::replaceFileContents(path, data, length) ? 0 : -1;
}

} // namespace File
} // namespace Core
