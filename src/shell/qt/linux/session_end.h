#pragma once

#include <QObject>

class QSocketNotifier;

namespace tolvex::shell {
class MainWindowPresenter;
}

namespace tolvex::shell::qt {

// Hands the session's end to the presenter, which stores the settings quietly: the session
// manager's request to save (commitDataRequest), SIGTERM and SIGHUP (also what GLib raises when
// the session bus goes), and the loss of the display, after which Qt's platform plugin ends the
// process by exit(). One at a time; the signals' old handling comes back with its end.
class SessionEnd final : public QObject {
  public:
    SessionEnd(QObject* parent, MainWindowPresenter& presenter);
    ~SessionEnd() override;

  private:
    MainWindowPresenter& presenter_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tolvex::shell::qt
