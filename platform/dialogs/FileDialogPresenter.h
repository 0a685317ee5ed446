#pragma once
// Stand-in for the AppKit open and save panels. The installed presenter shows the dialog; by default the
// desktop's own dialog is used: xdg-desktop-portal over the session bus when a portal answers, else zenity
// or kdialog started with an argument vector (never a shell), else the request answers kUnavailable.
// Tests install a ScriptedFileDialogPresenter.
//
// Threads: the user-interface thread calls present(), which blocks until the dialog closes.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Platform {

struct FileDialogFilter {
    std::string name;
    std::vector<std::string> extensions; // without the dot; "*" for any file
};

struct FileDialogRequest {
    enum Mode { kSave = 0, kOpen = 1, kFolder = 2 };
    Mode mode = kOpen;
    std::string title;       // empty: the dialog's own title
    std::string folder;      // folder the dialog opens in; empty: the dialog's choice
    std::string fileName;    // proposed name of a save dialog
    std::vector<FileDialogFilter> filters;
    bool multiple = false;
    uint32_t parentWindow = 0; // X11 window the dialog belongs to, 0 for none
};

struct FileDialogResult {
    enum Status { kConfirmed, kCancelled, kUnavailable };
    Status status = kCancelled;
    std::vector<std::string> paths; // as the dialog gave them; the caller checks them
};

class FileDialogPresenter {
public:
    virtual ~FileDialogPresenter() = default;
    virtual FileDialogResult present(const FileDialogRequest& request) = 0;
};

// Installs the presenter (nullptr: the desktop chain). The caller keeps it alive while installed.
void setFileDialogPresenter(FileDialogPresenter* presenter);
FileDialogResult presentFileDialog(const FileDialogRequest& request);

// Answers from a queue and records every request; an empty queue answers kCancelled.
class ScriptedFileDialogPresenter : public FileDialogPresenter {
public:
    void push(FileDialogResult result) { answers_.push_back(std::move(result)); }
    FileDialogResult present(const FileDialogRequest& request) override;
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

private:
    std::deque<FileDialogResult> answers_;
    std::vector<FileDialogRequest> requests_;
};

// The desktop chain's steps, each usable on its own.
class PortalFileDialogPresenter : public FileDialogPresenter {
public:
    // kUnavailable when there is no session bus or no portal answers on it.
    FileDialogResult present(const FileDialogRequest& request) override;
};

class CommandFileDialogPresenter : public FileDialogPresenter {
public:
    // kUnavailable when neither zenity nor kdialog is found in PATH.
    FileDialogResult present(const FileDialogRequest& request) override;
};

// Argument vectors of the helper programs (argv[0] excluded), for the command presenter and its tests.
std::vector<std::string> zenityArguments(const FileDialogRequest& request);
std::vector<std::string> kdialogArguments(const FileDialogRequest& request);

// "file://" URI to a local path (percent escapes decoded); false for other schemes, other hosts than
// "localhost" or an empty host, and escapes that decode to NUL or are malformed.
bool pathFromFileUri(const std::string& uri, std::string& path);

} // namespace Platform
