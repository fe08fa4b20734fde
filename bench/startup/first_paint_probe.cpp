// Loaded into an unchanged Qt program with LD_PRELOAD by startup_bench. When the window titled
// $TOLVEX_BENCH_TITLE has been painted and flushed for the first time, writes the monotonic
// clock in nanoseconds and the process's resident memory in KiB, as one line, to the descriptor
// $TOLVEX_BENCH_REPORT_FD. A byte arriving on $TOLVEX_BENCH_CLOSE_FD then closes that window, as
// the window manager's close request would.
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long ResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    }
    std::fclose(status);
    return kib;
}

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

class FirstPaintProbe : public QObject {
  public:
    FirstPaintProbe(QString title, int reportFd, int closeFd)
        : QObject(QCoreApplication::instance()), title_(std::move(title)), reportFd_(reportFd) {
        auto* notifier = new QSocketNotifier(closeFd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            notifier->setEnabled(false);
            if (window_) window_->close();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (window_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window->windowTitle() != title_) return false;
        window_ = window;
        // Posted, so that it runs once the painted region has been flushed to the screen.
        QTimer::singleShot(0, this, [this] {
            const std::string line =
                std::to_string(MonotonicNanoseconds()) + " " + std::to_string(ResidentKiB()) + "\n";
            if (::write(reportFd_, line.data(), line.size()) < 0) std::perror("probe report");
        });
        return false;
    }

  private:
    QString title_;
    int reportFd_;
    QPointer<QWidget> window_;
};

void InstallProbe() {
    const char* title = std::getenv("TOLVEX_BENCH_TITLE");
    const char* reportFd = std::getenv("TOLVEX_BENCH_REPORT_FD");
    const char* closeFd = std::getenv("TOLVEX_BENCH_CLOSE_FD");
    if (title == nullptr || reportFd == nullptr || closeFd == nullptr) return;
    auto* probe =
        new FirstPaintProbe(QString::fromUtf8(title), std::atoi(reportFd), std::atoi(closeFd));
    QCoreApplication::instance()->installEventFilter(probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
