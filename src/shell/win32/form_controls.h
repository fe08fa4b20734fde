#pragma once

#include <windows.h>

#include "form_control.h"

namespace tolvex::shell::win32 {

// Creates a control of a form as a child window of parent, as the form describes it: the window
// class and style of its kind, its text, and whether it is shown and enabled. It has no place
// until PlaceFormControl. The window classes of every kind must be registered
// (RegisterHiddenMemoClass).
HWND CreateFormControl(HWND parent, const FormControl& control, int id);

// Gives a control of a form its font and its rectangle from the form, scaled to dpi, made taller
// where the font needs more room than the form gives. Returns the control's bottom edge.
int PlaceFormControl(HWND window, const FormControl& control, UINT dpi, HFONT font);

}  // namespace tolvex::shell::win32
