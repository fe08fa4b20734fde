#pragma once

#include <windows.h>

#include "form_control.h"

namespace tolvex::shell::win32 {

// The form files and the fonts give pixels at 96 dots per inch.
inline constexpr UINT kDesignDpi = 96;

// The dots per inch of the monitor a window is on. Where Windows has no per-window value
// (before Windows 10 1607) the system's serves; the call is looked up at run time, so the
// program still starts there.
UINT WindowDpi(HWND window);

// Pixels at 96 DPI scaled to dpi, rounded to the nearest.
int Scaled(int pixels, UINT dpi);

// A control's rectangle from its form file, scaled to dpi.
struct ScaledRect {
    int left;
    int top;
    int width;
    int height;
};
ScaledRect ScaledPlace(const FormControl& control, UINT dpi);

// Gives a window a client area of width x height (below the menu bar, inside the frame),
// whatever the frame and the menu bar measure at its DPI.
void SetClientSize(HWND window, int width, int height);

// On WM_DPICHANGED (lParam, the rectangle Windows suggests): moves the window to the suggested
// place; its size follows from its layout at the new DPI.
void MoveToSuggestedPlace(HWND window, LPARAM suggestion);

// The desktop's message font at dpi, the font of windows that set none.
HFONT MessageFont(UINT dpi);

// A system metric (GetSystemMetrics' index) at dpi.
int SystemMetric(int index, UINT dpi);

// One of the system's icons (IDI_ERROR and the like) in the size of dpi; the caller owns it.
HICON SystemIcon(const wchar_t* id, UINT dpi);

}  // namespace tolvex::shell::win32
