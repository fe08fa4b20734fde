#pragma once

#include <windows.h>

namespace tolvex::shell::win32 {

// The application object: the icon and the common controls for the program's life, the main
// window's life, and the owner of its message dialogs.
class Application {
  public:
    explicit Application(HINSTANCE instance);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the main window, shows it and runs the event loop; returns the exit code.
    int Run();

    HINSTANCE Instance() const { return instance_; }
    HICON Icon() const { return icon_; }

    // The window that message dialogs are modal to: the main window, or the About window while
    // it is open (a dialog over a disabled owner would enable it again when it closes).
    void SetDialogOwner(HWND owner) { dialogOwner_ = owner; }
    HWND DialogOwner() const { return dialogOwner_; }

  private:
    HINSTANCE instance_;
    HICON icon_;
    HWND dialogOwner_ = nullptr;
};

}  // namespace tolvex::shell::win32
