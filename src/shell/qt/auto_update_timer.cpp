#include "auto_update_timer.h"

namespace tolvex::shell::qt {

AutoUpdateTimer::AutoUpdateTimer(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &AutoUpdateTimer::Tick);
}

bool AutoUpdateTimer::Start() {
    timer_.start();
    // QTimer keeps the id 0 that QObject::startTimer returns when no timer could be made.
    return timer_.timerId() > 0;
}

}  // namespace tolvex::shell::qt
