#pragma once

#include <windows.h>

#include "unique_handle.h"
#include "window_icons.h"

namespace tolvex::shell::win32 {

class Application;

// The About window: product name and version, the provider's logo, a credit and a rights line.
class Tfmabout {
  public:
    // Builds the window, hidden, owned by owner.
    Tfmabout(Application& app, HWND owner);
    ~Tfmabout();
    Tfmabout(const Tfmabout&) = delete;
    Tfmabout& operator=(const Tfmabout&) = delete;

    // Shows the window centred, in front, with the focus on its button, and disables the owner
    // until it closes; the events of the whole program are handled meanwhile. Returns once the
    // window has closed, or when the program is ending.
    void ShowModal();
    // Closes the window as its button does; a window that is not open stays as it is.
    void Close();
    bool Visible() const { return open_; }
    HWND Handle() const { return handle_; }

    void Button1Click(HWND Sender);

    // Every message of the window, from its creation on.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // Places the controls, and sizes the window, its font and its logo, for dpi.
    void LayOut(UINT dpi);

    Application& app_;
    HWND owner_;
    HWND handle_ = nullptr;
    UniqueFont font_;
    UniqueBitmap logo_;
    WindowIcons icons_;
    HWND Image1 = nullptr;
    HWND StaticText1 = nullptr;
    HWND StaticText2 = nullptr;
    HWND StaticText3 = nullptr;
    HWND Button1 = nullptr;
    bool open_ = false;
};

// The About window created last.
extern Tfmabout* fmabout;

}  // namespace tolvex::shell::win32
