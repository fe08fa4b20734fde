#pragma once

#include <windows.h>

#include <chrono>

namespace tolvex::shell::win32 {

// Timer1, the automatic-update timer, on a window's WM_TIMER.
// Windows keeps at most one WM_TIMER of a timer waiting, so a blocked loop leaves at most one
// due tick, and the count goes on while a tick is handled.
class AutoUpdateTimer {
  public:
    AutoUpdateTimer(HWND window, UINT_PTR id, std::chrono::milliseconds interval);
    ~AutoUpdateTimer();
    AutoUpdateTimer(const AutoUpdateTimer&) = delete;
    AutoUpdateTimer& operator=(const AutoUpdateTimer&) = delete;

    // Begins a new count; false when Windows gives no timer.
    bool Start();
    // Discards the count.
    void Stop();

    // True for a WM_TIMER of this timer.
    bool IsTick(WPARAM timerId) const { return timerId == id_; }

  private:
    HWND window_;
    UINT_PTR id_;
    UINT interval_;
};

}  // namespace tolvex::shell::win32
