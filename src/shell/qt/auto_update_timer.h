#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace tolvex::shell {

// The automatic-update timer, switched together with the check box. A precise timer, because a
// coarse one may fire up to 30 s off a ten-minute interval. Ticks keep their schedule while
// they are handled, and a blocked event loop leaves at most one due tick waiting.
class AutoUpdateTimer : public QObject {
    Q_OBJECT

  public:
    AutoUpdateTimer(std::chrono::milliseconds interval, QObject* parent);

    // Switching on a timer that is off begins a new count; setting the state it already has
    // changes nothing; switching off discards the count. Throws std::runtime_error("No timers
    // available") when the platform gives no timer: the timer then counts as on but gives no
    // ticks until it is switched off and on again.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    // What it was built with.
    std::chrono::milliseconds Interval() const { return timer_.intervalAsDuration(); }
    Qt::TimerType TimerType() const { return timer_.timerType(); }

    // Time until the next tick is due; negative while off.
    std::chrono::milliseconds RemainingTime() const { return timer_.remainingTimeAsDuration(); }

  signals:
    // Emitted only while the timer is on.
    void Tick();

  private:
    QTimer timer_;
    bool enabled_ = false;
};

}  // namespace tolvex::shell
