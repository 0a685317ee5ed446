/*
 * Sets up a throwaway home for a test and offers helpers to inspect it. The constructor creates a
 * folder under /tmp and records the current HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and
 * XDG_DESKTOP_DIR. It then points the first three into the folder and unsets the last. The
 * destructor puts each variable back as it was and deletes the folder with removeTree. The config
 * and data subfolders are only named, not created.
 */
#pragma once
// A private temporary folder that stands in for the user's home during a test: HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME point into it (set before any thread starts) and it is removed afterwards.

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace TestSupport {

inline void removeTree(const std::string& path)
{
    struct stat st;
    // lstat is used so that a symbolic link is removed itself and never followed into its target.
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.c_str(), 0700);
        if (DIR* dir = ::opendir(path.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(dir)) {
                std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            ::closedir(dir);
            // Names are collected and the stream closed before recursing, so no entry is removed
            // while readdir walks the folder.
            for (const std::string& n : names)
                removeTree(path + "/" + n);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

class TempHome {
public:
    TempHome()
    {
        char pattern[] = "/tmp/orl-core-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        // If mkdtemp fails, the root stays empty and the destructor removes nothing.
        mRoot = made ? made : "";
        save("HOME");
        save("XDG_CONFIG_HOME");
        save("XDG_DATA_HOME");
        save("XDG_DESKTOP_DIR");
        ::setenv("HOME", mRoot.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (mRoot + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
        ::unsetenv("XDG_DESKTOP_DIR");
    }
    ~TempHome()
    {
        // A variable that was unset before is unset again rather than left as an empty value.
        for (const auto& v : mSaved) {
            if (v.set)
                ::setenv(v.name.c_str(), v.value.c_str(), 1);
            else
                ::unsetenv(v.name.c_str());
        }
        if (!mRoot.empty())
            removeTree(mRoot);
    }
    // Copying is deleted so that two objects never restore and remove the same folder.
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& root() const { return mRoot; }

private:
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    void save(const char* name)
    {
        const char* v = std::getenv(name);
        mSaved.push_back(Saved{name, v != nullptr, v ? v : ""});
    }
    std::string mRoot;
    std::vector<Saved> mSaved;
};

// Returns an empty string when the file cannot be opened.
inline std::string readFile(const std::string& path)
{
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

inline bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a dangling link counts as existing, whereas isFolder follows links.
inline bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Names come in readdir order, without "." and ".."; a folder that cannot be opened gives an empty
// list.
inline std::vector<std::string> listNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(dir);
    }
    return names;
}

} // namespace TestSupport
