/*
 * Holds the installed presenter in an atomic pointer that it does not own. presentFileDialog
 * delegates to the installed presenter when one is set. Otherwise it tries the portal, then the
 * helper programs. The scripted presenter records each request and answers from its queue.
 * pathFromFileUri turns the portal's file URIs into local paths.
 */
#include "platform/dialogs/FileDialogPresenter.h"

#include "platform/text/HexDigit.h"

#include <atomic>

namespace Platform {

namespace {

std::atomic<FileDialogPresenter*> gPresenter{nullptr};

} // namespace

void setFileDialogPresenter(FileDialogPresenter* presenter)
{
    gPresenter.store(presenter);
}

FileDialogResult presentFileDialog(const FileDialogRequest& request)
{
    if (FileDialogPresenter* presenter = gPresenter.load())
        return presenter->present(request);
    PortalFileDialogPresenter portal;
    FileDialogResult result = portal.present(request);
    // Only kUnavailable moves on to the helper programs; a portal cancel is final.
    if (result.status != FileDialogResult::kUnavailable)
        return result;
    CommandFileDialogPresenter command;
    return command.present(request);
}

FileDialogResult ScriptedFileDialogPresenter::present(const FileDialogRequest& request)
{
    requests_.push_back(request);
    if (answers_.empty())
        return FileDialogResult{};
    FileDialogResult result = std::move(answers_.front());
    answers_.pop_front();
    return result;
}

bool pathFromFileUri(const std::string& uri, std::string& path)
{
    static const char kScheme[] = "file://";
    if (uri.compare(0, sizeof kScheme - 1, kScheme) != 0)
        return false;
    size_t at = sizeof kScheme - 1;
    const size_t slash = uri.find('/', at);
    if (slash == std::string::npos)
        return false;
    const std::string host = uri.substr(at, slash - at);
    if (!host.empty() && host != "localhost")
        return false;
    std::string out;
    for (at = slash; at < uri.size(); ++at) {
        const char c = uri[at];
        // Queries and fragments are rejected rather than dropped.
        if (c == '?' || c == '#')
            return false;
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // A '%' needs two more characters; a trailing "%4" fails.
        if (at + 2 >= uri.size())
            return false;
        const int hi = hexValue(uri[at + 1]);
        const int lo = hexValue(uri[at + 2]);
        // %00 would put a NUL inside the path.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
            return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        at += 2;
    }
    path = out;
    return true;
}

} // namespace Platform
