/*
 * Drives a window's WM_TIMER ticks: calling Start again with the same window and id replaces the
 * running timer, and destruction ends it.
 */
#include "auto_update_timer.h"

namespace tolvex::shell::win32 {

AutoUpdateTimer::AutoUpdateTimer(HWND window, UINT_PTR id, std::chrono::milliseconds interval)
    : window_(window), id_(id), interval_(static_cast<UINT>(interval.count())) {}

AutoUpdateTimer::~AutoUpdateTimer() { Stop(); }

bool AutoUpdateTimer::Start() { return SetTimer(window_, id_, interval_, nullptr) != 0; }

void AutoUpdateTimer::Stop() { KillTimer(window_, id_); }

}  // namespace tolvex::shell::win32
