#pragma once
// Writes "RESOURCE2" containers: every entry stored as a zlib stream (level 9), never scrambled.

#include <string>
#include <vector>

namespace ResBuilder {

struct Entry {
    std::string name;                  // relative path with '/' separators, 1 ... 255 bytes
    std::vector<unsigned char> bytes;
};

// False with a message for an empty or overlong name, a duplicate name, or sizes beyond the format's 32 bits.
bool buildContainer(const std::vector<Entry>& entries, std::vector<unsigned char>& container, std::string& error);

// Reads "name<TAB>path" lines (blank lines and lines starting with '#' are skipped) and loads each file.
bool readEntryList(const std::string& listPath, std::vector<Entry>& entries, std::string& error);

} // namespace ResBuilder
