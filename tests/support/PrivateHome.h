#pragma once
// A private home folder for a test binary: HOME and the XDG folders point into a fresh temporary folder,
// so no preference or preset of the user is read or written. Build one before anything reads them.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace TestSupport {

struct PrivateHome {
    PrivateHome()
    {
        char pattern[] = "/tmp/orl-test-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) {
            root = made;
            ::setenv("HOME", root.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        }
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    std::string root;
};

} // namespace TestSupport
