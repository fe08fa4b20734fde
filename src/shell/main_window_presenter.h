#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main_window_view.h"
#include "settings.h"
#include "shell_setup.h"
#include "shell_texts.h"
#include "update_client.h"

namespace tolvex::shell {

// The main window's four text fields, in tab order: the control that holds each and the key of
// the value it stands for (one of settings::kTextKeys, or the password). Updates send these texts
// and the settings store them, exactly as the controls hold them.
struct TextField {
    std::string_view control;
    std::string_view key;
};
inline constexpr TextField kTextFields[] = {
    {"ed_userdomain", "userdomain"},
    {"cb_maindomain", "maindomain"},
    {"ed_account", "account"},
    {"ed_pass", settings::kPassKey},
};

// What an update's outcome changes in the main window; what is absent stays as it was.
struct UpdateEffect {
    std::optional<std::string> memoText;     // Memo1: the reply's text, after every exchange
    std::optional<std::string> statusText;   // the status line StaticText5
    std::optional<std::string> warningText;  // a warning dialog
};
UpdateEffect EffectOf(update::UpdateOutcome outcome);

// Runs an event handler so that nothing it throws goes further: the failure's message goes to
// report ("Unknown failure" for what is no std::exception). Returns true when the handler ran
// to its end.
template <typename Handler, typename Report>
bool RunGuarded(Handler&& handler, Report&& report) noexcept {
    try {
        handler();
        return true;
    } catch (const std::exception& failure) {
        report(std::string(failure.what()));
    } catch (...) {
        report(std::string(texts::kUnknownFailure));
    }
    return false;
}

// What a single-line field holds after an insert (a paste, a drop) that left text with the
// cursor at cursor: of the inserted text only its first line, as Windows' single-line edit keeps
// it, and no NUL, so that no field ever holds a line break or a NUL. Text without either is given
// back as it is; otherwise cursor moves to the end of what was kept of the insert.
std::string KeepFirstLineOfInsert(const std::string& text, std::size_t& cursor);

// The main window's behaviour, whatever toolkit draws it: every handler's sequence and rule,
// carried out through the view's primitives. A front end builds its form, hands each event to
// the handler of the same name here, and decides nothing itself. No failure leaves a handler:
// each reaches the dialog for unhandled failures.
class MainWindowPresenter {
  public:
    // The view is used from FormCreate on. fields are the form's text fields; a test leaves some
    // out to see a settings value that no field shows. The secret store's first lookup starts
    // now, on a thread of its own, so that its answer comes while the window is being built.
    MainWindowPresenter(MainWindowView& view, ShellSetup setup,
                        std::span<const TextField> fields = kTextFields);

    // Timer1's interval, which the front end builds its timer with.
    std::chrono::milliseconds AutoUpdateInterval() const { return autoUpdateInterval_; }

    // Sets the form up, loads the settings into the fields, switches the timer as loaded, and puts
    // the icon into the tray. After a failed load the fields keep their initial state and the timer
    // stays off.
    void FormCreate();
    // Stores the settings: a value whose field the user changed as the field holds it, any other
    // as it was loaded, byte for byte (also one that no field shows, and one that its control
    // could not hold as it was). A value that loading could not read (every key of a file that
    // could not be read, the password of a store that could not be read) is left as it is stored
    // while its field still holds what it was given instead. Throws SettingsFailure.
    void FormClose();
    // The window asks to close (its close box, or MenuItem5): FormClose, and when it fails the
    // close is refused and the window stays as it was, shown or in the tray. After a store an
    // open About window closes and the event loop ends with exit code 0. Returns whether the
    // close was granted.
    bool CloseQuery();
    // The session ends (log-off, shut-down, the desktop's session manager, SIGTERM or SIGHUP, the
    // loss of the display or the session bus): the fields are stored quietly, with no dialog
    // that could hold the session up, and the event loop ends. A store that fails ends the
    // program all the same, with what its earlier steps stored kept.
    void SessionEnd();
    // SessionEnd's store alone, for a front end whose loop the session ends by itself.
    void StoreQuietly();
    // The session is ending: an update in flight ends at once and shows nothing, and none
    // starts after it, so that the session's end that follows comes at once. The one member
    // that may be called from any thread, also while an update runs.
    void AbortUpdates() { IdHTTP.Abort(); }
    // A change of the window's state: a minimised window hides to the tray, but only while the
    // icon is in a running tray; without one it stays minimised to the task bar, the way back.
    void FormWindowStateChange();
    void Button1Click();
    void Timer1Timer();
    void chk_autoupdateClick();
    void MenuItem2Click();
    void MenuItem3Click();
    // Shows the window: from hidden, centred in the normal state; then in front, unless a modal
    // window (About, a message dialog) is open over it. Also the program's first showing.
    void Show();
    void MenuItem4Click() { Show(); }
    void MenuItem5Click();
    void StaticText6Click();
    // The tray that held the icon has gone and no other holds it. A window hidden in the tray
    // would then have no way back: it comes back as MenuItem4Click brings it, and hides again
    // on minimise only once an icon is in a tray. Any other window stays as it is.
    void TrayIconLost();

    // The dialog for unhandled failures. Returns when the user chooses OK; otherwise the
    // process ends at once with kKilledExitCode, unless the session ended while it was open.
    void ReportFailure(const std::string& message);
    // Runs handler; what it throws goes to ReportFailure. True when it ran to its end.
    template <typename Handler>
    bool Guard(Handler&& handler) noexcept {
        return RunGuarded(handler, [this](const std::string& message) { ReportFailure(message); });
    }

    // True while a message dialog of the presenter is open.
    bool MessageDialogOpen() const { return openDialogs_ > 0; }
    // Whether automatic updating counts as on (also when the platform gave no timer).
    bool TimerOn() const { return timerOn_; }

  private:
    DialogButton Ask(const MessageDialog& dialog);
    // Switching on a timer that is off begins a new count; setting the state it already has
    // changes nothing; switching off discards the count. Throws "No timers available" when the
    // platform gives no timer: the timer then counts as on but gives no ticks until it is
    // switched off and on again.
    void SetTimerOn(bool on);
    void RunUpdate(update::UpdateMode mode);
    // The text of the field that stands for key, or nothing without one.
    std::string FieldText(std::string_view key) const;
    // Loads the settings into loaded_; after a failure, every value is unread.
    void LoadSettings();

    MainWindowView& view_;
    settings::FilePath executablePath_;
    std::unique_ptr<settings::SecretStore> secretStore_;
    std::string parentDomain_;
    std::span<const TextField> fields_;
    // What the last load gave, value by value.
    settings::StoredSettings loaded_;
    // What each field held once given its loaded value: a field that holds anything else at the
    // close was changed by the user.
    std::vector<std::string> shown_;
    std::string registrationPage_;
    std::chrono::milliseconds autoUpdateInterval_;
    update::UpdateClient IdHTTP;
    bool timerOn_ = false;
    bool sessionEnded_ = false;
    int openDialogs_ = 0;
    bool hiddenInTray_ = false;  // hidden by FormWindowStateChange, not shown since
};

}  // namespace tolvex::shell
