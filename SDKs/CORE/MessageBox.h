#pragma once
// Modal questions and notices for the user, on the user-interface thread. The printf-style wrappers format
// into fixed buffers (bounded, cut at a character boundary); user text belongs in the arguments, never in
// the format.
//
// Alert types: 0 a single "Ok" (warning style, answers 1); 1 "No" then "Yes" (answers 0 / 1);
// 2 "Cancel" then "Ok" (answers 0 / 1); any other a single "Ok" (answers 0). The first button is the default.

#include "SDKs/CORE/WubrinString.h" // WUBRIN_PRINTF

namespace Ambri {
class CFrame;
}

int ShowMessageBox(int type, const char* title, const char* text);

namespace Core {
namespace OsxSpecific {
int ShowMessageBox(int type, const char* title, const char* text);
} // namespace OsxSpecific

namespace System {
// Taken and not used: the MessageBoxModal wrappers always ask with "Cancel" and "Ok".
typedef int MessageBoxType;
enum { kMessageBoxOk = 0, kMessageBoxYesNo = 1, kMessageBoxOkCancel = 2 };

// Formats into 256 bytes and asks with "Cancel" and "Ok": 1 for "Ok", 0 for "Cancel".
int MessageBoxModal(void* parent, MessageBoxType type, const char* title, const char* format, ...)
    WUBRIN_PRINTF(4, 5);
} // namespace System
} // namespace Core

namespace Wubrin {
typedef int MessageBoxType;
enum { kMessageBoxOk = 0, kMessageBoxYesNo = 1, kMessageBoxOkCancel = 2 };

// Formats into 256 bytes and asks with "Cancel" and "Ok": 1 for "Ok", 0 for "Cancel".
int MessageBoxModal(Ambri::CFrame* frame, MessageBoxType type, const char* title, const char* format, ...)
    WUBRIN_PRINTF(4, 5);
} // namespace Wubrin

// Formats into 1024 bytes and shows a single "Ok" (warning style); answers 1.
int showMessageBox_OK(const char* title, const char* format, ...) WUBRIN_PRINTF(2, 3);
// Formats into 256 bytes and asks with "Cancel" and "Ok": 1 for "Ok", 0 for "Cancel".
int showMessageBox_OK_CANCEL(const char* title, const char* format, ...) WUBRIN_PRINTF(2, 3);

// Asks "Warning!" whether to delete the file, named without folder and extension (and with the full path on a
// second line when showPath). True for "Ok". The names are shown verbatim ('%' included).
bool askForDelete(const char* path, bool showPath, Ambri::CFrame* frame);
// True at once when nothing exists at `path`; otherwise asks "Preset Exists" and answers true for "Ok".
bool askForOverwrite(const char* path, bool showPath, Ambri::CFrame* frame);
