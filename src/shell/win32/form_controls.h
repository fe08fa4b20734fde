#pragma once

#include <windows.h>

#include "form_control.h"

namespace tolvex::shell::win32 {

// Creates a control of a form as a child window of parent, as the form describes it: the window
// class and style of its kind, its rectangle, text, and whether it is shown and enabled; then
// gives it font. The window classes of every kind must be registered (RegisterHiddenMemoClass).
HWND CreateFormControl(HWND parent, const FormControl& control, int id, HFONT font);

}  // namespace tolvex::shell::win32
