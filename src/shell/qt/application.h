#pragma once

#include <QApplication>
#include <QMessageBox>
#include <functional>
#include <string>
#include <utility>

#include "failure_dialog.h"
#include "shell_setup.h"

namespace tolvex::shell {

// The application object: title and icon, the main window's life, and the two message dialogs
// through which every outcome and failure of a handler reaches the user.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv);

    // The setup the program's main window is built from: the build settings, this executable,
    // the local clock and the user's regional separators.
    ShellSetup MainWindowSetup() const;

    // Creates the main window from MainWindowSetup(), shows it and runs the event loop; returns
    // the exit code.
    int Run();

    // The dialog for unhandled failures. Returns when the user chooses OK; Cancel, Escape or the
    // close box end the process at once with kKilledExitCode, skipping every closing step.
    void ReportFailure(const std::string& message);

    // The warning dialog over parent, titled kWarningTitle, with a single "&OK" button.
    void ShowWarning(QWidget* parent, const std::string& text);

    // True while one of the two dialogs above is open.
    bool MessageDialogOpen() const { return openDialogs_ > 0; }

    // Runs an event handler so that nothing it throws reaches the event loop: a failure goes to
    // ReportFailure and the program goes on where it was. True when the handler ran to its end.
    template <typename Handler>
    bool Guard(Handler&& handler) noexcept {
        return RunGuarded(std::forward<Handler>(handler),
                          [this](const std::string& message) { ReportFailure(message); });
    }

    // Test seam: each message dialog is built exactly as for the user and handed, unshown, to
    // answerer, which returns the button taken. An empty function restores the real dialogs.
    using DialogAnswerer = std::function<QMessageBox::StandardButton(QMessageBox&)>;
    void SetDialogAnswerer(DialogAnswerer answerer) { answerer_ = std::move(answerer); }

  private:
    QMessageBox::StandardButton Ask(QMessageBox& box);

    DialogAnswerer answerer_;
    int openDialogs_ = 0;
};

}  // namespace tolvex::shell
