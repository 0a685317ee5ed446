#pragma once
// File-system helpers of the utility layer: folder paths, splitting paths, creating folder chains, writing
// and sizing files. Paths are POSIX paths in UTF-8; the splitters also accept '\' and a drive prefix ("C:")
// so that paths written on other systems split the same way.
//
// Fixed-size results are filled with bounded copies: text that does not fit is a failure (an empty result),
// never a truncated path that a caller would use as a whole one.

#include <cstddef>
#include <cstdio>

// Folder kinds: 0 the desktop, 1 and 2 the local application-support folder, 3 the user's one.
typedef int osPathType;

// Clears `destination`, looks the folder up, turns '\' into '/', and for a found folder appends '/' (when
// missing) and then `suffix` (when not null). The destination holds at least 260 bytes plus the suffix.
// A failed lookup leaves it empty. Answers `destination`.
char* getOSPath(char* destination, osPathType type, const char* suffix);
// The same with an explicit capacity; false (and an empty destination) when the lookup fails or the result
// does not fit.
bool getOSPath(char* destination, size_t capacity, osPathType type, const char* suffix);

// Splits `path` into drive ("C:" or empty), folder (with its final separator), name and extension (with its
// '.'). Any output may be null; each given output holds at least 260 bytes. False when a part does not fit
// (that output is then empty).
bool Wubrin_splitpath(const char* path, char* drive, char* folder, char* name, char* extension);

// Results in one static buffer per function, overwritten by every call (one thread at a time).
const char* getFileName(const char* path); // name without folder and extension
const char* getFileExt(const char* path);  // extension with its '.', or empty
const char* getFilePath(const char* path); // drive and folder with the final separator

// True when the extension of `path` equals `extension` (with its '.') ignoring case.
bool checkFileExtention(const char* path, const char* extension);

// Creates every folder named by the text up to each '/' (after turning '\' into '/'), mode 0777 less the
// umask; a last component without a closing '/' is not created. Errors such as existing folders are
// ignored; a path of 1024 bytes or more creates nothing.
void mkDirRecursive(const char* path);

// Replaces the file with `length` bytes (written beside it, then renamed over it): 1 on success, 0 on any
// failure, in which case an existing file keeps its old contents.
int saveBufferToFile(const char* path, char* data, long length);

// Bytes from the current position to the end; the position is kept. -1 when the stream cannot be measured.
long fsize(FILE* file);

namespace Core {
namespace File {

typedef int FilePathType; // 1 turns '/' into '\'; any other value '\' into '/'

// Copies `source` with its separators converted into `destination` (which holds strlen(source) + 1 bytes),
// or into a static 2048-byte buffer when it is null. Null for a null source, or when the text does not fit
// the static buffer.
char* convertFilePath(FilePathType type, const char* source, char* destination);

// Name without extension / extension with its '.', written into the caller's buffer (at least 260 bytes,
// or `capacity`), which is answered. Empty when the part does not fit.
char* getFileName(const char* path, char* name);
char* getFileName(const char* path, char* name, size_t capacity);
char* getFileExtension(const char* path, char* extension);
char* getFileExtension(const char* path, char* extension, size_t capacity);

// Size in bytes from stat; -1 when the path cannot be examined.
long getFileSize(const char* path);

// Like the free mkDirRecursive, but the last component is created too. 1 when the folder exists afterwards,
// 0 when it could not be made.
int mkDirRecursive(const char* path);

// Replaces the file as the free saveBufferToFile does: 0 on success, -1 on any failure.
int saveBufferToFile(const char* path, char* data, unsigned int length);

} // namespace File
} // namespace Core
