#include "window_icons.h"

#include "dpi_scale.h"

namespace tolvex::shell::win32 {

namespace {

HICON LoadSized(HINSTANCE instance, int widthMetric, int heightMetric, UINT dpi) {
    // Without LR_SHARED each call makes a new icon, which DestroyIcon must free.
    return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                         SystemMetric(widthMetric, dpi),
                                         SystemMetric(heightMetric, dpi), LR_DEFAULTCOLOR));
}

}  // namespace

void WindowIcons::Set(HWND window, HINSTANCE instance, UINT dpi) {
    HICON small = LoadSized(instance, SM_CXSMICON, SM_CYSMICON, dpi);
    HICON big = LoadSized(instance, SM_CXICON, SM_CYICON, dpi);
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    // The window no longer uses the earlier ones.
    small_.Reset(small);
    big_.Reset(big);
}

}  // namespace tolvex::shell::win32
