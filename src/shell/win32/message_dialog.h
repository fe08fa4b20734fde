#pragma once

#include <windows.h>

#include <string>

namespace tolvex::shell::win32 {

enum class DialogIcon { Error, Warning };
// None: the dialog closed without an answer because the program is quitting (its loop met the
// quit message, which stays queued for the main loop).
enum class DialogAnswer { Ok, Cancel, None };

// A modal message dialog built by hand, because MessageBoxW labels its buttons in the system's
// language while the program's dialogs say "&OK" and "Cancel". The "&OK" button is the
// default and has the focus. With withCancel, Escape and the close box answer Cancel;
// without it, the dialog has "&OK" alone and they answer Ok. owner (may be null) is disabled
// while the dialog is open. Line breaks in text may be CR, LF or both.
DialogAnswer ShowMessageDialog(HWND owner, const std::wstring& title, const std::wstring& text,
                               DialogIcon icon, bool withCancel);

}  // namespace tolvex::shell::win32
