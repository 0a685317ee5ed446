// zenity or kdialog as the file dialog, started with posix_spawn and an argument vector; the chosen path
// comes back on the program's standard output.
#include "platform/dialogs/FileDialogPresenter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so that the helper inherits this process's environment, including DISPLAY.
extern char** environ;

namespace Platform {

namespace {

// Output beyond this many bytes is discarded.
constexpr size_t kMaxOutput = 64 * 1024;

// Rejects extensions containing control characters, spaces, '|', parentheses or '/'. Spaces
// separate patterns, '|' ends a zenity filter name and parentheses wrap kdialog's pattern list, so
// any of these would corrupt the filter argument.
bool isPlainExtension(const std::string& ext)
{
    if (ext.empty())
        return false;
    for (char c : ext) {
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == '|' || c == '(' || c == ')' || c == '/')
            return false;
    }
    return true;
}

// "*" stays as is; "wav" becomes "*.wav".
std::string patternOf(const std::string& ext)
{
    return ext == "*" ? std::string("*") : "*." + ext;
}

// "*.a *.b" of a filter's usable extensions; empty when none is usable.
std::string patternsOf(const FileDialogFilter& filter)
{
    std::string patterns;
    for (const std::string& ext : filter.extensions) {
        // Skipped extensions leave no gap. {"wav", "a b", "aif"} gives "*.wav *.aif".
        if (isPlainExtension(ext))
            patterns += (patterns.empty() ? "" : " ") + patternOf(ext);
    }
    return patterns;
}

// Replaces the characters that delimit the filter syntaxes built below; a newline would also split
// kdialog's newline-joined filter list.
std::string cleanName(std::string name)
{
    for (char& c : name) {
        if (c == '|' || c == '\n' || c == '(' || c == ')')
            c = ' ';
    }
    return name;
}

std::string startPath(const FileDialogRequest& request)
{
    std::string path = request.folder;
    // A folder "/home/u" with save name "x.wav" gives "/home/u/x.wav". Open and folder modes use
    // the folder alone.
    if (!path.empty() && path.back() != '/')
        path += '/';
    if (request.mode == FileDialogRequest::kSave)
        path += request.fileName;
    // Only an absolute path can never be read as an option.
    return !path.empty() && path[0] == '/' ? path : std::string();
}

// Returns the first executable `program` in PATH, or "/usr/bin:/bin" when PATH is unset. Empty and
// relative entries are skipped, so the working directory is never searched; for "/a::b" only "/a"
// is tried.
std::string findInPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t begin = 0;
    // The `<=` lets the last entry be visited. After it, begin = size + 1 and the loop ends.
    while (begin <= list.size()) {
        size_t end = list.find(':', begin);
        if (end == std::string::npos)
            end = list.size();
        const std::string dir = list.substr(begin, end - begin);
        if (!dir.empty() && dir[0] == '/') {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        begin = end + 1;
    }
    return std::string();
}

// Runs the program, collecting at most kMaxOutput bytes of its standard output; -1 when it could not run.
int runCapturing(const std::string& program, const std::vector<std::string>& args, std::string& output)
{
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except the write end that dup2 places on
    // its standard output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> argv;
    // posix_spawn takes non-const char pointers. The strings stay alive until the spawn returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent must close its own write end (next line) before reading. Otherwise read would
    // never see end of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is end of file once the child has closed its output; any other error also ends
        // reading.
        if (n <= 0)
            break;
        // Past the limit the rest is read and dropped, so the program never blocks on a full pipe.
        if (output.size() < kMaxOutput)
            output.append(buffer, std::min(size_t(n), kMaxOutput - output.size()));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Always reaps the child, retrying when interrupted by a signal.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child killed by a signal reports -1, the same as a failure to run.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::vector<std::string> zenityArguments(const FileDialogRequest& request)
{
    // Open mode adds no flag; any mode other than save or open asks for a folder.
    std::vector<std::string> args{"--file-selection"};
    if (request.mode == FileDialogRequest::kSave)
        args.push_back("--save");
    else if (request.mode != FileDialogRequest::kOpen)
        args.push_back("--directory");
    if (request.multiple && request.mode == FileDialogRequest::kOpen) {
        args.push_back("--multiple");
        // A newline separator matches how present() splits the output into paths.
        args.push_back("--separator=\n");
    }
    if (!request.title.empty())
        args.push_back("--title=" + request.title);
    const std::string start = startPath(request);
    if (!start.empty())
        args.push_back("--filename=" + start);
    if (request.mode != FileDialogRequest::kFolder) {
        for (const FileDialogFilter& filter : request.filters) {
            const std::string patterns = patternsOf(filter);
            if (!patterns.empty())
                args.push_back("--file-filter=" + cleanName(filter.name) + " | " + patterns);
        }
    }
    return args;
}

// kdialog reads positional arguments, so the order is fixed: options first, then the mode, then
// the start path, then the filter list. Filters are joined by newlines, each as "Name (*.a *.b)".
std::vector<std::string> kdialogArguments(const FileDialogRequest& request)
{
    std::vector<std::string> args;
    if (!request.title.empty()) {
        args.push_back("--title");
        args.push_back(request.title);
    }
    if (request.parentWindow != 0) {
        args.push_back("--attach");
        // The parent window is passed in decimal.
        args.push_back(std::to_string(request.parentWindow));
    }
    std::string filters;
    for (const FileDialogFilter& filter : request.filters) {
        const std::string patterns = patternsOf(filter);
        if (!patterns.empty())
            filters += (filters.empty() ? "" : "\n") + cleanName(filter.name) + " (" + patterns + ")";
    }
    if (request.mode == FileDialogRequest::kSave)
        args.push_back("--getsavefilename");
    else if (request.mode == FileDialogRequest::kOpen)
        args.push_back("--getopenfilename");
    else
        args.push_back("--getexistingdirectory");
    if (request.multiple && request.mode == FileDialogRequest::kOpen) {
        args.push_back("--multiple");
        args.push_back("--separate-output");
    }
    std::string start = startPath(request);
    // kdialog wants the start folder before a filter; "." (its working folder) stands for none.
    if (start.empty() && !filters.empty() && request.mode != FileDialogRequest::kFolder)
        start = "/";
    if (!start.empty())
        args.push_back(start);
    // Folder mode never sends filters, matching the zenity branch.
    if (!filters.empty() && request.mode != FileDialogRequest::kFolder)
        args.push_back(filters);
    return args;
}

FileDialogResult CommandFileDialogPresenter::present(const FileDialogRequest& request)
{
    FileDialogResult none;
    none.status = FileDialogResult::kUnavailable;
    // Without a display both programs fail with the status of a cancel; do not start them at all.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        return none;
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const bool kde = desktop && std::strstr(desktop, "KDE");
    // The desktop list is matched anywhere for "KDE"; kdialog comes first there and zenity first
    // elsewhere.
    const char* order[2] = {kde ? "kdialog" : "zenity", kde ? "zenity" : "kdialog"};
    for (const char* name : order) {
        const std::string program = findInPath(name);
        if (program.empty())
            continue;
        const bool zenity = std::strcmp(name, "zenity") == 0;
        std::string output;
        const int status = runCapturing(program, zenity ? zenityArguments(request) : kdialogArguments(request), output);
        if (status < 0 || status > 1)
            continue; // could not run (127: not executable, or no display for it)
        FileDialogResult result;
        // Exit status 0 means a choice and 1 a cancel. A cancel returns at once without trying the
        // other program.
        result.status = status == 0 ? FileDialogResult::kConfirmed : FileDialogResult::kCancelled;
        if (status == 0) {
            // Splits the output at newlines and skips empty lines. Without `multiple` only the
            // first line counts, so "/a\n" gives {"/a"}. A confirm with empty output has no paths.
            size_t begin = 0;
            while (begin < output.size()) {
                size_t end = output.find('\n', begin);
                if (end == std::string::npos)
                    end = output.size();
                if (end > begin)
                    result.paths.push_back(output.substr(begin, end - begin));
                begin = end + 1;
                if (!request.multiple)
                    break;
            }
        }
        return result;
    }
    return none;
}

} // namespace Platform
