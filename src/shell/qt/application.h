#pragma once

#include <QApplication>
#include <QMessageBox>
#include <functional>
#include <utility>

#include "message_dialogs.h"
#include "shell_setup.h"

namespace tolvex::shell::qt {

// The application object: title and icon, the main window's life, and the message dialogs
// through which the presenter reaches the user.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv);

    // The setup the program's main window is built from: the build settings, this executable,
    // the local clock and the user's regional separators.
    ShellSetup MainWindowSetup() const;

    // Creates the main window from MainWindowSetup(), shows it and runs the event loop; returns
    // the exit code.
    int Run();

    // Shows a message dialog over parent (may be null), modal, drawn as the presenter gives it,
    // and returns the button taken.
    DialogButton ShowMessageDialog(QWidget* parent, const MessageDialog& dialog);

    // Test seam: each message dialog is built exactly as for the user and handed, unshown, to
    // answerer, which returns the button taken. An empty function restores the real dialogs.
    using DialogAnswerer = std::function<QMessageBox::StandardButton(QMessageBox&)>;
    void SetDialogAnswerer(DialogAnswerer answerer) { answerer_ = std::move(answerer); }

  private:
    DialogAnswerer answerer_;
};

}  // namespace tolvex::shell::qt
