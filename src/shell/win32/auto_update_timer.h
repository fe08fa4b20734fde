#pragma once

#include <windows.h>

#include <chrono>

namespace tolvex::shell::win32 {

// The automatic-update timer on a window's WM_TIMER, switched together with the check box.
// Windows keeps at most one WM_TIMER of a timer waiting, so a blocked loop leaves at most one
// due tick, and the count goes on while a tick is handled.
class AutoUpdateTimer {
  public:
    AutoUpdateTimer(HWND window, UINT_PTR id, std::chrono::milliseconds interval);
    ~AutoUpdateTimer();
    AutoUpdateTimer(const AutoUpdateTimer&) = delete;
    AutoUpdateTimer& operator=(const AutoUpdateTimer&) = delete;

    // Switching on a timer that is off begins a new count; setting the state it already has
    // changes nothing; switching off discards the count. Throws std::runtime_error("No timers
    // available") when Windows gives no timer: the timer then counts as on but gives no ticks
    // until it is switched off and on again.
    void SetEnabled(bool on);

    // True for a WM_TIMER of this timer that is to be handled: one taken from the queue after
    // the timer was switched off is not.
    bool IsTick(WPARAM timerId) const { return timerId == id_ && enabled_; }

  private:
    HWND window_;
    UINT_PTR id_;
    UINT interval_;
    bool enabled_ = false;
};

}  // namespace tolvex::shell::win32
