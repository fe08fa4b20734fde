#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "message_dialogs.h"

namespace tolvex::shell {

enum class DialogOwner { None, MainWindow, AboutWindow };

// How the main window's form is set up beyond what its form file says, each rule once; a front
// end carries it out with its toolkit.
struct FormSetup {
    // The service's parent domain: cb_maindomain's one item, selected, and MenuItem1's title.
    std::string parentDomain;
    // StaticText6's caption. It ends with the parent domain, a build setting, and even the
    // default one does not fit the form's width: the label grows to the right as far as the
    // caption needs in the label's font, where the rest would wrap below it, out of sight.
    std::string linkCaption;
    // The text fields, which take texts of any length, typed or pasted, where the toolkits' edits
    // stop at 30000 or 32767 characters.
    std::vector<std::string_view> fields;
    // The control that has the focus when the window first shows.
    std::string_view initialFocus;
};

// What a front end does for the main window's presenter: primitives only, each one call of its
// toolkit or close to it. Every decision of when and whether to call them is the presenter's.
class MainWindowView {
  public:
    virtual ~MainWindowView() = default;

    // Sets the form up, before anything else is done with it.
    virtual void SetUpForm(const FormSetup& setup) = 0;

    // The text of one of the form's text fields, by its control's name, as the control holds it
    // (UTF-8), and setting it.
    virtual std::string FieldText(std::string_view control) const = 0;
    virtual void SetFieldText(std::string_view control, const std::string& text) = 0;
    // chk_autoupdate.
    virtual bool AutoUpdateChecked() const = 0;
    virtual void SetAutoUpdateChecked(bool checked) = 0;
    // Memo1: holds the last reply's whole text, never shown.
    virtual void SetMemoText(std::string text) = 0;
    // The status line StaticText5.
    virtual void SetStatusText(const std::string& text) = 0;

    // Timer1, the platform's timer of the presenter's interval. StartTimer begins a new count
    // and returns false when the platform gives no timer; StopTimer discards the count.
    virtual bool StartTimer() = 0;
    virtual void StopTimer() = 0;

    virtual bool Visible() const = 0;
    virtual bool Minimized() const = 0;
    // Shows the hidden window in the normal state, centred on its screen.
    virtual void ShowCentred() = 0;
    // Brings the shown window in front and activates it.
    virtual void BringToFront() = 0;
    // Hides the minimised window with its task-bar button, leaving the minimised state, so that
    // it comes back at its normal size.
    virtual void HideMinimized() = 0;

    // The tray icon: put into the tray with its tooltip, now or once a tray is there, and
    // whether it sits in a running tray now.
    virtual void ShowTrayIcon(const std::string& tooltip) = 0;
    virtual bool IconShown() const = 0;

    // Shows a message dialog, modal, over owner (None: a window of its own, in front, with a
    // task-bar button), and returns the button taken.
    virtual DialogButton Ask(const MessageDialog& dialog, DialogOwner owner) = 0;
    // Hands a URL to the desktop; a refusal is not reported.
    virtual void OpenUrl(const std::string& url) = 0;
    // The About window: shown modally, returning once it has closed; whether it is open; and
    // closing it as its button does.
    virtual void ShowAboutModal() = 0;
    virtual bool AboutOpen() const = 0;
    virtual void CloseAbout() = 0;

    // Asks the window to close, as its close box does: the toolkit's close event then comes back
    // to the presenter's CloseQuery.
    virtual void RequestClose() = 0;
    // Ends the event loop with exitCode, after the current handler.
    virtual void Quit(int exitCode) = 0;
    // Ends the process at once with exitCode, skipping every closing step.
    virtual void Kill(int exitCode) = 0;
};

}  // namespace tolvex::shell
