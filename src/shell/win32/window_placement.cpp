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
    // The placement's normal rectangle, not the window's own, which is the minimised one while
    // the window is minimised. It is in workspace coordinates: relative to the primary
    // monitor's work area.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    RECT& normal = placement.rcNormalPosition;
    const LONG width = normal.right - normal.left;
    const LONG height = normal.bottom - normal.top;
    const POINT corner = CentredCorner(MonitorOf(window).rcWork, width, height);
    MONITORINFO primary{};
    primary.cbSize = sizeof primary;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
    normal.left = corner.x - primary.rcWork.left;
    normal.top = corner.y - primary.rcWork.top;
    normal.right = normal.left + width;
    normal.bottom = normal.top + height;
    placement.showCmd = SW_SHOWNORMAL;
    placement.flags = 0;
    SetWindowPlacement(window, &placement);
    SetForegroundWindow(window);
}

}  // namespace tolvex::shell::win32
