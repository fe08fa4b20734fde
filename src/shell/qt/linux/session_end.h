#pragma once

#include <QObject>
#include <thread>

namespace tolvex::shell {
class MainWindowPresenter;
}

namespace tolvex::shell::qt {

// Hands the session's end to the presenter, which stores the settings quietly: the session
// manager's request to save (commitDataRequest), SIGTERM and SIGHUP (also what GLib raises when
// the session bus goes), and the loss of the display, after which Qt's platform plugin ends the
// process by exit(). One at a time; the signals' old handling comes back with its end. A thread
// of its own watches for the signals and the display's loss, so that it can end an update that
// holds the event loop up.
class SessionEnd final : public QObject {
  public:
    SessionEnd(QObject* parent, MainWindowPresenter& presenter);
    ~SessionEnd() override;

  private:
    // Until the byte that says stop: ends any update at once at a signal or the display's loss,
    // and hands a signal to the event loop.
    void Watch(int displayFd);

    MainWindowPresenter& presenter_;
    std::thread watcher_;
};

}  // namespace tolvex::shell::qt
