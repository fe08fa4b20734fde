#pragma once

#include <windows.h>

#include "message_dialogs.h"

namespace tolvex::shell::win32 {

// A modal message dialog built by hand, because MessageBoxW labels its buttons in the system's
// language while the program's dialogs say "&OK" and "Cancel". The default button has the focus;
// Escape and the close box answer the escape button. owner (may be null) is disabled while the
// dialog is open. Line breaks in the text may be CR, LF or both. A dialog that closes because
// the program is quitting (its loop met the quit message, which stays queued) answers its
// default button.
DialogButton ShowMessageDialog(HWND owner, const MessageDialog& dialog);

}  // namespace tolvex::shell::win32
