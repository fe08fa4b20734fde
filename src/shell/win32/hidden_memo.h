#pragma once

#include <windows.h>

#include <string>

namespace tolvex::shell::win32 {

// Memo1: a child window that holds the body of the last reply and is never shown. It keeps the
// text as it came, every byte (NUL bytes too), where a multi-line edit control would lay it out
// at a cost of seconds and several times the reply's size for a reply of megabytes, and would
// stop at its first NUL. Other programs read it as any control's text (WM_GETTEXT), converted
// to UTF-16 when asked.
inline constexpr wchar_t kHiddenMemoClass[] = L"TolvexHiddenMemo";

// Registers the window class; registering it again does nothing.
void RegisterHiddenMemoClass(HINSTANCE instance);

// Hands text over to the memo, which keeps it until the next.
void SetHiddenMemoText(HWND memo, std::string text);

}  // namespace tolvex::shell::win32
