#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "failure_dialog.h"

namespace tolvex::shell::win32 {

// The application object: the icon, GDI+ and the common controls for the program's life, the
// main window's life, and the two message dialogs through which every outcome and failure of a
// handler reaches the user.
class Application {
  public:
    explicit Application(HINSTANCE instance);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the main window, shows it and runs the event loop; returns the exit code.
    int Run();

    HINSTANCE Instance() const { return instance_; }
    HICON Icon() const { return icon_; }

    // The dialog for unhandled failures. Returns when the user chooses OK; Cancel, Escape or the
    // close box end the process at once with kKilledExitCode, skipping every closing step.
    void ReportFailure(const std::string& message);

    // The warning dialog, titled "錯誤", with a single "&OK" button.
    void ShowWarning(const std::string& text);

    // True while one of the two dialogs above is open.
    bool MessageDialogOpen() const { return openDialogs_ > 0; }

    // The window that the dialogs above are modal to: the main window, or the About window
    // while it is open (a dialog over a disabled owner would enable it again when it closes).
    void SetDialogOwner(HWND owner) { dialogOwner_ = owner; }

    // Runs just before the process is ended from the dialog for unhandled failures, to take the
    // tray icon away (Windows leaves the icon of an ended process in the tray); nothing is
    // stored.
    void SetBeforeKill(std::function<void()> beforeKill) { beforeKill_ = std::move(beforeKill); }

    // Runs an event handler so that nothing it throws leaves the window procedure: a failure
    // goes to ReportFailure and the program goes on where it was. Returns whether the handler
    // ended without a failure.
    template <typename Handler>
    bool Guard(Handler&& handler) noexcept {
        return RunGuarded(handler, [this](const std::string& message) { ReportFailure(message); });
    }

  private:
    HINSTANCE instance_;
    HICON icon_;
    ULONG_PTR gdiplusToken_ = 0;
    HWND dialogOwner_ = nullptr;
    std::function<void()> beforeKill_;
    int openDialogs_ = 0;
};

}  // namespace tolvex::shell::win32
