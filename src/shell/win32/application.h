#pragma once

#include <windows.h>

namespace tolvex::shell::win32 {

// The application object: the icon and the common controls for the program's life, and the main
// window's life.
class Application {
  public:
    explicit Application(HINSTANCE instance);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the main window, shows it and runs the event loop; returns the exit code.
    int Run();

    HINSTANCE Instance() const { return instance_; }
    HICON Icon() const { return icon_; }

  private:
    HINSTANCE instance_;
    HICON icon_;
};

}  // namespace tolvex::shell::win32
