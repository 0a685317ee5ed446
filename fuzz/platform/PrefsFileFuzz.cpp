// The text files of the user's own configuration that the plug-in reads: preference files (any bytes must
// parse without a crash, and what is written back must parse to the same values) and the desktop's folder
// settings (the download folder found is taken from the text, never longer than it and a home-based one).
#include "platform/folders/FolderLookup.h"
#include "platform/prefs/PreferencesStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::Preferences::Values values;
    Platform::Preferences::parse(reinterpret_cast<const char*>(data), size, values);
    const std::string written = Platform::Preferences::serialize(values);
    Platform::Preferences::Values again;
    Platform::Preferences::parse(written.data(), written.size(), again);
    if (again != values)
        std::abort();

    // An exact-size copy, so that any read past the end is caught.
    const std::vector<char> text(data, data + size);
    const std::string home = "/home/fuzz";
    std::string folder;
    if (Platform::downloadFolderFromUserDirs(text.empty() ? nullptr : text.data(), text.size(), home, folder) &&
        (folder.empty() || folder[0] != '/' || folder.size() > size + home.size()))
        std::abort();
    return 0;
}
