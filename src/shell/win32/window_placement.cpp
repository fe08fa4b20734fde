#include "window_placement.h"

namespace tolvex::shell::win32 {

namespace {

MONITORINFO MonitorOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor;
}

// The top-left corner that centres a width x height frame on area.
POINT CentredCorner(const RECT& area, LONG width, LONG height) {
    return {area.left + (area.right - area.left - width) / 2,
            area.top + (area.bottom - area.top - height) / 2};
}

}  // namespace

void CentreOnWorkArea(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    const POINT corner =
        CentredCorner(MonitorOf(window).rcWork, frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowNormalCentred(HWND window) {
    // Restored first, then centred, then shown: a minimised window given a centred normal
    // rectangle (SetWindowPlacement) still came back under Wine where the user had moved it.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    CentreOnWorkArea(window);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
}

}  // namespace tolvex::shell::win32
