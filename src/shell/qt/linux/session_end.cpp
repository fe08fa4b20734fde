#include "session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>

#include "main_window_presenter.h"

namespace tolvex::shell::qt {
namespace {

// The signal handler's only act is a write here, the one thing it may safely do; the event
// loop reads it.
int signalPipe[2] = {-1, -1};
// The watch that the process's exit() reaches, while there is one.
MainWindowPresenter* exitingPresenter = nullptr;
constexpr int kSessionSignals[] = {SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kSessionSignals)];

void OnSessionSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

// Qt's platform plugins end the process with exit() once the display has gone, with no event
// the window could take: the settings are stored on the way out.
void StoreAtExit() {
    if (exitingPresenter != nullptr) exitingPresenter->StoreQuietly();
}

}  // namespace

SessionEnd::SessionEnd(QObject* parent, MainWindowPresenter& presenter)
    : QObject(parent), presenter_(presenter) {
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { presenter_.StoreQuietly(); });

    static const bool atExitRegistered = std::atexit(StoreAtExit) == 0;
    if (atExitRegistered) exitingPresenter = &presenter_;

    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        presenter_.SessionEnd();
    });
    struct sigaction action {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSessionSignals); ++i) {
        ::sigaction(kSessionSignals[i], &action, &previousActions[i]);
    }
}

SessionEnd::~SessionEnd() {
    exitingPresenter = nullptr;
    if (notifier_ == nullptr) return;
    for (std::size_t i = 0; i < std::size(kSessionSignals); ++i) {
        ::sigaction(kSessionSignals[i], &previousActions[i], nullptr);
    }
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace tolvex::shell::qt
