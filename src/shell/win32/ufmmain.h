#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auto_update_timer.h"
#include "main_window_presenter.h"
#include "shell_setup.h"
#include "tray_icon.h"
#include "unique_handle.h"
#include "window_icons.h"

namespace tolvex::shell::win32 {

class Application;
class Tfmabout;

// The main window, drawn with the Win32 API for the presenter, which decides everything: this
// class builds the form, hands each event to the presenter's handler and carries out the
// presenter's primitives.
class Tfmmain : private MainWindowView {
  public:
    // Builds the window and its controls at the form's positions and runs FormCreate; the
    // window is not shown yet.
    Tfmmain(Application& app, ShellSetup setup);
    ~Tfmmain() override;
    Tfmmain(const Tfmmain&) = delete;
    Tfmmain& operator=(const Tfmmain&) = delete;

    MainWindowPresenter& Presenter() { return presenter_; }

    // Routes the keyboard between the controls (Tab, and Enter and Escape doing nothing).
    // Returns true when msg was used up so.
    bool TranslateDialogKeys(MSG& msg);

    // Every message of the window, from its creation on.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    void CreateControls();
    // Places the controls, and sizes the window, its fonts and its icons, for dpi.
    void LayOut(UINT dpi);
    void CreateMenus();
    void OnCommand(WORD id, WORD code, HWND control);
    HWND ControlOf(std::string_view name) const;
    void ShowTrayMenu();

    std::string FieldText(std::string_view control) const override;
    void SetFieldText(std::string_view control, const std::string& text) override;
    bool AutoUpdateChecked() const override;
    void SetAutoUpdateChecked(bool checked) override;
    void SetMemoText(std::string text) override;
    void SetStatusText(const std::string& text) override;
    bool StartTimer() override;
    void StopTimer() override;
    bool Visible() const override;
    bool Minimized() const override;
    void ShowCentred() override;
    void BringToFront() override;
    void HideMinimized() override;
    void ShowTrayIcon(const std::string& tooltip) override;
    bool IconShown() const override;
    DialogButton Ask(const MessageDialog& dialog, DialogOwner owner) override;
    void SetUpForm(const FormSetup& setup) override;
    void OpenUrl(const std::string& url) override;
    void ShowAboutModal() override;
    bool AboutOpen() const override;
    void CloseAbout() override;
    void RequestClose() override;
    void Quit(int exitCode) override;
    void Kill(int exitCode) override;

    Application& app_;
    MainWindowPresenter presenter_;

    HWND handle_ = nullptr;
    UniqueFont font_;
    UniqueFont linkFont_;
    WindowIcons icons_;
    HWND focus_ = nullptr;  // the control that had the focus when the window was deactivated

    // One for each control of the form, in the order of fmmain_form::kControls; the ones the
    // window talks to by name below.
    std::vector<HWND> controls_;
    HWND ed_userdomain = nullptr;
    HWND cb_maindomain = nullptr;
    HWND chk_autoupdate = nullptr;
    HWND Button1 = nullptr;
    HWND Memo1 = nullptr;
    HWND StaticText5 = nullptr;
    HWND StaticText6 = nullptr;

    HMENU MainMenu1 = nullptr;
    HMENU MenuItem1 = nullptr;
    UniqueMenu PopupMenu1;
    std::unique_ptr<AutoUpdateTimer> Timer1;
    std::unique_ptr<TrayIcon> systrayicon;
    // Every About window made from the menu, hidden once closed, until the program ends.
    std::vector<std::unique_ptr<Tfmabout>> aboutWindows_;
};

// The main window, assigned before its creation handler runs.
extern Tfmmain* fmmain;

}  // namespace tolvex::shell::win32
