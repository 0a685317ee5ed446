/*
 * Checks that preference writes from several threads and several processes lose none of each
 * other's values. Each writer stores kWritesPerWriter keys under its own prefix and rewrites
 * "Shared" after each key; afterwards every key is read back through CRegistryHandler. The process
 * test starts this same program again through /proc/self/exe with kChildVariable set. While it
 * starts, the initializer of gWriterProcess sees the variable, writes and exits before any test
 * runs. Each test works inside its own TempHome.
 */
#include "SDKs/CORE/COSPreferences.h"
#include "SDKs/CORE/CRegistryHandler.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kWritesPerWriter = 25;
const char kChildVariable[] = "ORL_PREFS_WRITER";

// Each value carries its index and prefix, e.g. "v3-t1-" for key "t1-3", so a lost or swapped
// write shows in expectAllKeys. Failures abort, because in a child no gtest assertion could report
// them.
void writeKeys(const std::string& prefix)
{
    COSPreferences prefs("ORLIMAX", "QUENTA Vorlane");
    for (int i = 0; i < kWritesPerWriter; ++i) {
        const std::string key = prefix + std::to_string(i);
        const std::string value = "v" + std::to_string(i) + "-" + prefix;
        if (!prefs.setString(key.c_str(), value.c_str()))
            std::abort();
        if (!prefs.setString("Shared", value.c_str()))
            std::abort();
    }
}

// A second process of this program writes its keys and leaves before any test starts.
const int gWriterProcess = [] {
    // In the parent the variable is unset, so this returns 0 and the tests run as usual; _Exit in
    // the child skips static destructors and the test run.
    const char* prefix = std::getenv(kChildVariable);
    if (prefix == nullptr)
        return 0;
    writeKeys(prefix);
    std::_Exit(0);
}();

void expectAllKeys(const std::string& prefix)
{
    Core::CRegistryHandler registry("ORLIMAX", "QUENTA Vorlane");
    char value[260];
    for (int i = 0; i < kWritesPerWriter; ++i) {
        const std::string key = prefix + std::to_string(i);
        ASSERT_TRUE(registry.getString(key.c_str(), value, nullptr)) << key;
        EXPECT_EQ("v" + std::to_string(i) + "-" + prefix, value);
    }
}

TEST(PreferencesConcurrency, ThreadsNeverLoseEachOthersValues)
{
    TestSupport::TempHome home;
    const std::vector<std::string> prefixes = {"t0-", "t1-", "t2-", "t3-"};
    // "Shared" exists before the reader starts, so the reader's very first read must already find
    // a value.
    ASSERT_TRUE(gRegistryHandler.setString("Shared", "start"));

    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        // A reader sees a whole value at every moment, never a missing key or a torn file.
        COSPreferences prefs("ORLIMAX", "QUENTA Vorlane");
        char value[260];
        while (!done.load()) {
            // A failed read or an empty value both count as bad, since writers only ever store
            // non-empty values.
            if (!prefs.getString("Shared", value, nullptr) || value[0] == '\0')
                badReads.fetch_add(1);
        }
    });
    std::vector<std::thread> writers;
    for (const std::string& prefix : prefixes)
        writers.emplace_back(writeKeys, prefix);
    for (std::thread& t : writers)
        t.join();
    done.store(true);
    reader.join();

    EXPECT_EQ(0, badReads.load());
    for (const std::string& prefix : prefixes)
        expectAllKeys(prefix);
}

TEST(PreferencesConcurrency, ProcessesNeverLoseEachOthersValues)
{
    TestSupport::TempHome home;
    const std::vector<std::string> children = {"p0-", "p1-"};
    std::vector<pid_t> pids;
    for (const std::string& prefix : children) {
        std::vector<std::string> env;
        // The child gets the parent's whole environment plus the writer variable; envp points into
        // env, which stays alive until posix_spawn returns.
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        env.push_back(std::string(kChildVariable) + "=" + prefix);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(&s[0]);
        envp.push_back(nullptr);
        // On Linux /proc/self/exe names this program's own executable.
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        pid_t pid = 0;
        ASSERT_EQ(0, ::posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()));
        pids.push_back(pid);
    }
    // The parent writes while both children write.
    writeKeys("parent-"); // at the same time as the children

    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        // A child that aborted in writeKeys fails here, because it did not exit normally with
        // status 0.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
    expectAllKeys("parent-");
    for (const std::string& prefix : children)
        expectAllKeys(prefix);
}

} // namespace
