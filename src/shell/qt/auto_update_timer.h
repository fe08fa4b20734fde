#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace tolvex::shell::qt {

// Timer1, the automatic-update timer. A precise timer, because a coarse one may fire up to 30 s
// off a ten-minute interval. Ticks keep their schedule while they are handled, and a blocked
// event loop leaves at most one due tick waiting.
class AutoUpdateTimer : public QObject {
    Q_OBJECT

  public:
    AutoUpdateTimer(std::chrono::milliseconds interval, QObject* parent);

    // Begins a new count; false when the platform gives no timer.
    bool Start();
    // Discards the count.
    void Stop() { timer_.stop(); }
    bool Running() const { return timer_.isActive(); }

    // What it was built with.
    std::chrono::milliseconds Interval() const { return timer_.intervalAsDuration(); }
    Qt::TimerType TimerType() const { return timer_.timerType(); }

    // Time until the next tick is due; negative while stopped.
    std::chrono::milliseconds RemainingTime() const { return timer_.remainingTimeAsDuration(); }

  signals:
    void Tick();

  private:
    QTimer timer_;
};

}  // namespace tolvex::shell::qt
