#pragma once

#include <windows.h>

#include "unique_handle.h"

namespace tolvex::shell::win32 {

// The application icon of a window's title bar and task-bar button, in the sizes of the
// window's DPI. A class icon alone is not enough: task bars ask the window (WM_GETICON), and
// Wine's finds nothing there.
class WindowIcons {
  public:
    // Gives window the small and the big icon from the resource MAINICON, scaled for dpi.
    void Set(HWND window, HINSTANCE instance, UINT dpi);

  private:
    UniqueIcon small_;
    UniqueIcon big_;
};

}  // namespace tolvex::shell::win32
