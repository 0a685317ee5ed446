/*
 * Validates names and relative paths that become entries in a preset folder, and builds paths in
 * fixed buffers. The checks work on bytes: only control characters, DEL and both slash kinds are
 * refused, so UTF-8 text passes unchanged.
 */
#include "framework/presets/PresetFileNames.h"

#include <cstring>
#include <initializer_list>

bool isSafePresetName(const char* name, size_t length)
{
    if (!name || length == 0)
        return false;
    // Only the whole names "." and ".." are refused, so "..a" or "a.." pass.
    if ((length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.'))
        return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

bool isSafePresetName(const char* name)
{
    return name && isSafePresetName(name, std::strlen(name));
}

bool isSafePresetRelativePath(const char* path)
{
    if (!path)
        return false;
    // Splits at the first '/'. "a/b/c" gives "a" and "b/c", whose slash then fails, and "/a"
    // leaves an empty first part, which also fails.
    const char* slash = std::strchr(path, '/');
    if (!slash)
        return isSafePresetName(path);
    return isSafePresetName(path, static_cast<size_t>(slash - path)) && isSafePresetName(slash + 1);
}

bool joinPath(char* out, size_t outSize, const char* a, const char* b, const char* c, const char* d)
{
    if (!out || outSize == 0)
        return false;
    size_t used = 0;
    for (const char* part : {a, b, c, d}) {
        if (!part)
            continue;
        const size_t length = std::strlen(part);
        // The ">=" keeps one byte for the terminator. With outSize 8, "abc" + "defg" fills 7 bytes
        // and fits, but one more character fails.
        if (used + length >= outSize) {
            out[0] = 0;
            return false;
        }
        std::memcpy(out + used, part, length);
        used += length;
    }
    out[used] = 0;
    return true;
}

void toForwardSlashes(char* path)
{
    for (; path && *path; ++path)
        if (*path == '\\')
            *path = '/';
}

const char* lastPathComponent(const char* path)
{
    if (!path)
        return "";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool endsInOnly(const char* fileName, const char* ending)
{
    if (!fileName || !ending || !ending[0])
        return false;
    // strstr finds the first occurrence, so "a.fxPreset.fxPreset" is false because that first
    // match does not end the name.
    const char* found = std::strstr(fileName, ending);
    return found && found[std::strlen(ending)] == 0;
}
