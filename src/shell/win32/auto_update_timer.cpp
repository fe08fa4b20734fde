#include "auto_update_timer.h"

#include <stdexcept>

#include "main_window_core.h"

namespace tolvex::shell::win32 {

AutoUpdateTimer::AutoUpdateTimer(HWND window, UINT_PTR id, std::chrono::milliseconds interval)
    : window_(window), id_(id), interval_(static_cast<UINT>(interval.count())) {}

AutoUpdateTimer::~AutoUpdateTimer() { SetEnabled(false); }

void AutoUpdateTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) {
        KillTimer(window_, id_);
        return;
    }
    if (SetTimer(window_, id_, interval_, nullptr) == 0) {
        throw std::runtime_error(MainWindowCore::kNoTimersAvailable);
    }
}

}  // namespace tolvex::shell::win32
