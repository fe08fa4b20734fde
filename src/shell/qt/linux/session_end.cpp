#include "session_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "main_window_presenter.h"

namespace tolvex::shell::qt {
namespace {

// The signal handler's only act is a write here, the one thing it may safely do; the watcher
// reads it.
int signalPipe[2] = {-1, -1};
constexpr char kSignalled = 1;
constexpr char kStopWatching = 0;
// The watch that the process's exit() reaches, while there is one.
MainWindowPresenter* exitingPresenter = nullptr;
constexpr int kSessionSignals[] = {SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kSessionSignals)];

void OnSessionSignal(int) {
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &kSignalled, 1);
}

// Qt's platform plugins end the process with exit() once the display has gone, with no event
// the window could take: the settings are stored on the way out.
void StoreAtExit() {
    if (exitingPresenter != nullptr) exitingPresenter->StoreQuietly();
}

// The X server's socket, whose hang-up tells of the display's loss while the event loop is held
// up; -1 on other platforms, which poll passes over.
int DisplayFd() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? xcb_get_file_descriptor(x11->connection()) : -1;
}

}  // namespace

SessionEnd::SessionEnd(QObject* parent, MainWindowPresenter& presenter)
    : QObject(parent), presenter_(presenter) {
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { presenter_.StoreQuietly(); });

    static const bool atExitRegistered = std::atexit(StoreAtExit) == 0;
    if (atExitRegistered) exitingPresenter = &presenter_;

    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    watcher_ = std::thread([this, displayFd = DisplayFd()] { Watch(displayFd); });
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
    if (!watcher_.joinable()) return;
    for (std::size_t i = 0; i < std::size(kSessionSignals); ++i) {
        ::sigaction(kSessionSignals[i], &previousActions[i], nullptr);
    }
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &kStopWatching, 1);
    watcher_.join();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SessionEnd::Watch(int displayFd) {
    // Asked for no event, the display's socket reports only its hang-up and errors.
    pollfd watched[] = {{signalPipe[0], POLLIN, 0}, {displayFd, 0, 0}};
    while (true) {
        if (::poll(watched, std::size(watched), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((watched[1].revents & (POLLHUP | POLLERR)) != 0) {
            // Qt ends the process once the event loop runs again.
            presenter_.AbortUpdates();
            watched[1].fd = -1;
        }
        if ((watched[0].revents & POLLIN) == 0) continue;
        bool signalled = false;
        bool stopping = false;
        char bytes[16];
        for (ssize_t got; (got = ::read(signalPipe[0], bytes, sizeof bytes)) > 0;) {
            for (ssize_t i = 0; i < got; ++i)
                (bytes[i] == kSignalled ? signalled : stopping) = true;
        }
        if (signalled) {
            presenter_.AbortUpdates();
            QMetaObject::invokeMethod(
                this, [this] { presenter_.SessionEnd(); }, Qt::QueuedConnection);
        }
        if (stopping) return;
    }
}

}  // namespace tolvex::shell::qt
