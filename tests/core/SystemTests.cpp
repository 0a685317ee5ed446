/*
 * Tests how folder reveals, editor command lines and URLs become process launches. The fixture
 * swaps in a recording runner that stores each program and argument list instead of starting
 * anything, and restores the real runner after each test. One test uses the real runner with an
 * empty PATH, and another spawns real programs. Each request either becomes one xdg-open call with
 * one argument or is refused with nothing recorded.
 */
#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/System.h"
#include "platform/process/ProcessRunner.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Call = Platform::RecordingProcessRunner::Call;

// A folder name that a shell would split, unquote and expand.
const char kNastyName[] = "a \"quoted\" $(touch INJECTED) `touch TICKED`; touch SEMI 'x'";

class SystemTest : public ::testing::Test {
protected:
    // Installed before each test body and cleared after it, so later tests get the real runner.
    void SetUp() override { Platform::setProcessRunner(&runner); }
    void TearDown() override { Platform::setProcessRunner(nullptr); }
    Platform::RecordingProcessRunner runner;
    TestSupport::TempHome home;
};

TEST_F(SystemTest, RevealPassesTheFolderAsOneArgument)
{
    const std::string folder = home.root() + "/" + kNastyName;
    // mkDirRecursive returns 1 on success.
    ASSERT_EQ(1, Core::File::mkDirRecursive(folder.c_str()));

    EXPECT_EQ(0, Core::System::revealFolder(folder.c_str()));
    // The editor's command line: open "<folder>".
    EXPECT_EQ(0, runProcess(("open \"" + folder + "\"").c_str()));
    // Both the quoted and the unquoted "open" line, despite the folder's spaces and quotes, end as
    // the same single argument.
    EXPECT_EQ(0, runProcess(("open " + folder).c_str()));

    const std::vector<Call> calls = runner.calls();
    ASSERT_EQ(3u, calls.size());
    for (const Call& call : calls) {
        EXPECT_EQ("xdg-open", call.program);
        EXPECT_EQ(std::vector<std::string>{folder}, call.args);
    }
}

// With no xdg-open on PATH the real runner cannot start it, and the caller learns that it is missing.
TEST_F(SystemTest, RevealWithoutAnOpenerSaysSo)
{
    // Uses the real runner. PATH points at an empty folder and is restored before the check, so a
    // failing expectation does not leave PATH changed.
    Platform::setProcessRunner(nullptr);
    const std::string empty = home.root() + "/empty-bin";
    ASSERT_EQ(1, Core::File::mkDirRecursive(empty.c_str()));
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", empty.c_str(), 1);
    const int result = Core::System::revealFolder(home.root().c_str());
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(Core::System::kRevealNoOpener, result);
}

TEST_F(SystemTest, CommandLinesOtherThanARevealRunNothing)
{
    const std::string folder = home.root();
    // Each of these is refused: a program other than open, open with no path, a relative or
    // missing folder, trailing commands, options, leading spaces and an empty line. Each gives -1,
    // and the recorder stays empty.
    const std::string refused[] = {
        "rm -rf " + folder,
        "open",
        "open \"relative/folder\"",
        "open \"" + folder + "/missing\"",
        "open \"" + folder + "\"; touch " + folder + "/pwned",
        "open -a Terminal " + folder,
        "  open \"" + folder + "\"",
        "",
    };
    for (const std::string& line : refused)
        EXPECT_EQ(-1, runProcess(line.c_str())) << line;
    EXPECT_EQ(-1, runProcess(static_cast<const char*>(nullptr)));
    EXPECT_EQ(-1, Core::System::revealFolder(nullptr));
    ASSERT_EQ(1, saveBufferToFile((folder + "/file").c_str(), const_cast<char*>("x"), 1));
    EXPECT_EQ(-1, Core::System::revealFolder((folder + "/file").c_str())); // files are opened, not revealed
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(SystemTest, ShowURLOpensOnlyWebAddresses)
{
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://www.example.com/vorlane", true},
        {"https://example.com/a?b=c&d=%20e#f", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://", false},
        {"http:///path", false},
        {"http://exa mple.com", false},
        {"http://example.com/\n--flag", false},
        {"http://example.com/\xC3\xA4", false},
        {"", false},
        {nullptr, false},
    };
    // Counts only the accepted cases, so the final check shows that refused ones recorded no call.
    size_t expectedCalls = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.opened, Core::System::showURL(c.url)) << (c.url ? c.url : "(null)");
        if (c.opened) {
            ++expectedCalls;
            const auto calls = runner.calls();
            ASSERT_EQ(expectedCalls, calls.size());
            EXPECT_EQ("xdg-open", calls.back().program);
            EXPECT_EQ(std::vector<std::string>{c.url}, calls.back().args);
        }
    }
    EXPECT_EQ(expectedCalls, runner.calls().size());
}

TEST(ProcessRunner, SpawnedProgramGetsTheTextAsOneArgument)
{
    TestSupport::TempHome home;
    // With the real runner, the text reaches touch as one argv entry, so the folder holds one file
    // with the whole name.
    Platform::setProcessRunner(nullptr); // the real posix_spawn runner
    const std::string target = home.root() + "/" + kNastyName;
    const char* args[] = {target.c_str(), nullptr};
    ASSERT_EQ(0, runProcess("touch", args));

    // Exactly the one file; nothing that a shell would have made of the text.
    EXPECT_EQ(std::vector<std::string>{kNastyName}, TestSupport::listNames(home.root()));

    // The exit status of false is 1, a missing program gives a nonzero result and an empty program
    // name gives -1.
    EXPECT_EQ(1, runProcess("false", nullptr));
    EXPECT_NE(0, runProcess("/nonexistent/program", nullptr));
    EXPECT_EQ(-1, runProcess("", nullptr));
}

} // namespace
