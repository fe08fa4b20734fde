#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "auto_update_timer.h"
#include "form_control.h"
#include "main_window_core.h"
#include "shell_setup.h"
#include "tray_icon.h"
#include "window_icons.h"

namespace tolvex::shell::win32 {

class Application;
class Tfmabout;

// The main window: the four update fields, the automatic-update switch, the status line, the
// tray icon, and the handlers of every event of the program. Each handler takes the window
// or control the event came from, and does not use it.
class Tfmmain {
  public:
    // Builds the window and its controls at the form's positions and runs FormCreate; the
    // window is not shown yet.
    Tfmmain(Application& app, ShellSetup setup);
    ~Tfmmain();
    Tfmmain(const Tfmmain&) = delete;
    Tfmmain& operator=(const Tfmmain&) = delete;

    // Shows the window: from hidden, centred on the screen in the normal state; in front and
    // active, unless the About window is open over it.
    void Show();

    // Routes the keyboard between the controls (Tab, and Enter and Escape doing nothing).
    // Returns true when msg was used up so.
    bool TranslateDialogKeys(MSG& msg);

    void FormCreate(HWND Sender);
    void FormClose(HWND Sender);
    void FormWindowStateChange(HWND Sender);
    void Button1Click(HWND Sender);
    void Timer1Timer(HWND Sender);
    void chk_autoupdateClick(HWND Sender);
    void MenuItem2Click(HWND Sender);
    void MenuItem3Click(HWND Sender);
    void MenuItem4Click(HWND Sender);
    void MenuItem5Click(HWND Sender);
    void StaticText6Click(HWND Sender);

    // Every message of the window, from its creation on.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // How each control of the form is made.
    struct ControlKind;
    static const ControlKind kControlKinds[];

    static const ControlKind& KindOf(const FormControl& control);
    void CreateControls();
    // Places the controls, and sizes the window, its fonts and its icons, for dpi.
    void LayOut(UINT dpi);
    void CreateMenus();
    void OnCommand(WORD id, WORD code, HWND control);
    void OnClose();
    HWND FieldOf(const TextField& field) const;
    settings::StoredSettings FieldValues() const;
    void ShowValues(const settings::StoredSettings& values);
    void RunUpdate(update::UpdateMode mode);
    void OpenRegistrationPage();
    void ShowTrayMenu();
    bool AboutOpen() const;

    Application& app_;
    MainWindowCore core_;

    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    HFONT linkFont_ = nullptr;
    WindowIcons icons_;
    HWND focus_ = nullptr;  // the control that had the focus when the window was deactivated

    HWND StaticText1 = nullptr;
    HWND ed_userdomain = nullptr;
    HWND cb_maindomain = nullptr;
    HWND StaticText2 = nullptr;
    HWND StaticText3 = nullptr;
    HWND ed_account = nullptr;
    HWND StaticText4 = nullptr;
    HWND ed_pass = nullptr;
    HWND chk_autoupdate = nullptr;
    HWND Button1 = nullptr;
    HWND Memo1 = nullptr;
    HWND StaticText5 = nullptr;
    HWND StaticText6 = nullptr;

    HMENU MainMenu1 = nullptr;
    HMENU MenuItem1 = nullptr;
    HMENU PopupMenu1 = nullptr;
    std::unique_ptr<AutoUpdateTimer> Timer1;
    std::unique_ptr<TrayIcon> systrayicon;
    // Every About window made from the menu, hidden once closed, until the program ends.
    std::vector<std::unique_ptr<Tfmabout>> aboutWindows_;
};

// The main window, assigned before its creation handler runs.
extern Tfmmain* fmmain;

}  // namespace tolvex::shell::win32
