/*
 * Every box here ends in showAlert, which maps a numeric type to a style and button set, shows it
 * through the platform presenter and turns the pressed button into 1 or 0. The printf-style
 * wrappers first format into a fixed stack buffer through formatInto, which cuts an overlong text
 * at a UTF-8 character boundary. The delete and overwrite confirmations compose longer texts with
 * the file name and, on request, the full path.
 */
#include "SDKs/CORE/MessageBox.h"

#include "SDKs/CORE/FileHelpers.h"
#include "platform/alerts/AlertPresenter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Drops a multi-byte UTF-8 sequence that the cut left incomplete, so the text stays valid.
void trimPartialCharacter(char* text, size_t length)
{
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    if (lead < 0xC0)
        return; // ASCII, or stray continuation bytes: nothing to complete
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // For a 3-byte character cut after its lead and one continuation byte, need is 3 but only 2
    // bytes remain, so the lead byte becomes the terminator.
    if (length - (start - 1) < need)
        text[start - 1] = '\0';
}

// Bounded printf-style formatting; a text that does not fit is cut at a character boundary.
void formatInto(char* buffer, size_t size, const char* format, va_list args)
{
    if (format == nullptr) {
        buffer[0] = '\0';
        return;
    }
    // vsnprintf answers the full length wanted, so 300 for a 256-byte buffer means the text was
    // cut to 255 bytes, which are then checked for a split character.
    const int written = std::vsnprintf(buffer, size, format, args);
    if (written < 0)
        buffer[0] = '\0';
    else if (static_cast<size_t>(written) >= size)
        trimPartialCharacter(buffer, size - 1);
}

int showAlert(int type, const char* title, const char* text)
{
    Platform::Alert alert;
    alert.title = title ? title : "";
    alert.text = text ? text : "";
    switch (type) {
    case 1:
        alert.style = Platform::kAlertStyleInformational;
        alert.buttons = {"No", "Yes"};
        break;
    case 2:
        alert.style = Platform::kAlertStyleInformational;
        alert.buttons = {"Cancel", "Ok"};
        break;
    default:
        alert.style = Platform::kAlertStyleWarning;
        alert.buttons = {"Ok"};
        break;
    }
    const int pressed = Platform::presentAlert(alert); // 0 for the first button
    // Type 0 answers 1 whatever is pressed; types 1 and 2 answer 1 only for their second button,
    // and any other type shows a warning with Ok and answers 0.
    if (type == 0)
        return 1;
    if (type == 1 || type == 2)
        return pressed == 1 ? 1 : 0;
    return 0;
}

// Texts of the modal wrappers and showMessageBox_OK_CANCEL are cut to 255 bytes.
constexpr size_t kModalText = 256;
constexpr size_t kOkText = 1024;
constexpr size_t kConfirmationText = 1279;

} // namespace

int ShowMessageBox(int type, const char* title, const char* text)
{
    return showAlert(type, title, text);
}

namespace Core {
namespace OsxSpecific {
int ShowMessageBox(int type, const char* title, const char* text)
{
    return showAlert(type, title, text);
}
} // namespace OsxSpecific

namespace System {
int MessageBoxModal(void*, MessageBoxType, const char* title, const char* format, ...)
{
    char text[kModalText];
    va_list args;
    va_start(args, format);
    formatInto(text, sizeof text, format, args);
    va_end(args);
    // The owner and box-type arguments are unnamed and unused: every call asks with Cancel and Ok.
    return Core::OsxSpecific::ShowMessageBox(2, title, text);
}
} // namespace System
} // namespace Core

namespace Wubrin {
int MessageBoxModal(Ambri::CFrame*, MessageBoxType, const char* title, const char* format, ...)
{
    char text[kModalText];
    va_list args;
    va_start(args, format);
    formatInto(text, sizeof text, format, args);
    va_end(args);
    return ::ShowMessageBox(2, title, text);
}
} // namespace Wubrin

int showMessageBox_OK(const char* title, const char* format, ...)
{
    char text[kOkText];
    va_list args;
    va_start(args, format);
    formatInto(text, sizeof text, format, args);
    va_end(args);
    // The answer is dropped; this box always answers 1.
    ShowMessageBox(0, title, text);
    return 1;
}

int showMessageBox_OK_CANCEL(const char* title, const char* format, ...)
{
    char text[kModalText];
    va_list args;
    va_start(args, format);
    formatInto(text, sizeof text, format, args);
    va_end(args);
    return ShowMessageBox(2, title, text);
}

namespace {

// The composed text is shown whole (up to its own buffer), not cut to the 256 bytes of the wrappers:
// confirmations with full paths are the longest texts the system shows.
bool confirm(const char* title, const char* text)
{
    return ShowMessageBox(2, title, text) == 1;
}

void composeInto(char* buffer, size_t size, const char* format, ...) WUBRIN_PRINTF(3, 4);
void composeInto(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatInto(buffer, size, format, args);
    va_end(args);
}

} // namespace

bool askForDelete(const char* path, bool showPath, Ambri::CFrame*)
{
    const char* full = path ? path : "";
    char name[288];
    // A name of 288 bytes or more becomes empty in the message.
    Core::File::getFileName(full, name, sizeof name);
    char text[kConfirmationText];
    if (showPath)
        composeInto(text, sizeof text, "Do you really want to delete \"%s\" ?\n(%s)", name, full);
    else
        composeInto(text, sizeof text, "Do you really want to delete \"%s\" ?", name);
    return confirm("Warning!", text);
}

bool askForOverwrite(const char* path, bool showPath, Ambri::CFrame*)
{
    // A null path or a file that does not exist needs no question and answers true.
    if (path == nullptr || ::access(path, F_OK) != 0)
        return true;
    char name[288];
    Core::File::getFileName(path, name, sizeof name);
    char text[kConfirmationText];
    // Without the path the text speaks of a preset rather than a file.
    if (showPath)
        composeInto(text, sizeof text, "File \"%s\" alread Exists, overwrite ?\n(%s)", name, path);
    else
        composeInto(text, sizeof text, "Preset \"%s\" already exists, overwrite?", name);
    return confirm("Preset Exists", text);
}
