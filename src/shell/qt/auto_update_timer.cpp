#include "auto_update_timer.h"

#include <stdexcept>

#include "main_window_core.h"

namespace tolvex::shell {

AutoUpdateTimer::AutoUpdateTimer(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval);
    // A tick already taken from the platform when the timer was switched off is not handled.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (enabled_) emit Tick();
    });
}

void AutoUpdateTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) {
        timer_.stop();
        return;
    }
    timer_.start();
    // QTimer keeps the id 0 that QObject::startTimer returns when no timer could be made.
    if (timer_.timerId() <= 0) throw std::runtime_error(MainWindowCore::kNoTimersAvailable);
}

}  // namespace tolvex::shell
