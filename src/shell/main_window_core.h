#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings.h"
#include "shell_setup.h"
#include "update_client.h"

namespace tolvex::shell {

// The main window's four text fields, in tab order: the control that holds each and the value
// it stands for. Updates send these texts and the settings store them, exactly as the controls
// hold them.
struct TextField {
    std::string_view control;
    std::string settings::StoredSettings::*value;
};
inline constexpr std::array<TextField, 4> kTextFields{{
    {"ed_userdomain", &settings::StoredSettings::userdomain},
    {"cb_maindomain", &settings::StoredSettings::maindomain},
    {"ed_account", &settings::StoredSettings::account},
    {"ed_pass", &settings::StoredSettings::pass},
}};

// What an update's outcome changes in the main window; what is absent stays as it was.
struct UpdateEffect {
    std::optional<std::string> memoText;     // Memo1: the reply's text, after every exchange
    std::optional<std::string> statusText;   // the status line StaticText5
    std::optional<std::string> warningText;  // a warning dialog, titled kWarningTitle
};
UpdateEffect EffectOf(update::UpdateOutcome outcome);

// What the main window's handlers decide, whatever toolkit shows it: the front end reads its
// controls into StoredSettings, calls here, and shows what comes back. Failures are thrown, for
// the front end's guard to report.
class MainWindowCore {
  public:
    explicit MainWindowCore(ShellSetup setup);

    const std::string& ParentDomain() const { return parentDomain_; }
    // StaticText6's caption.
    std::string LinkCaption() const { return "註冊一個帳號 " + parentDomain_; }
    // What MenuItem2 and StaticText6 open; the desktop's refusal is not reported.
    const std::string& RegistrationPage() const { return registrationPage_; }
    std::chrono::milliseconds AutoUpdateInterval() const { return autoUpdateInterval_; }

    // FormCreate's first step. Throws SettingsFailure; the window then keeps its fields as
    // built and automatic updating stays off.
    settings::StoredSettings LoadSettings();
    // FormClose. Throws SettingsFailure; the close is then refused, so the window stays as it
    // was, shown or in the tray, and closing can be tried again. After a store the close is
    // granted: an open About window closes, then the event loop ends with exit code 0. A value
    // that loading could not read (every key of a file that could not be read, the password of
    // a store that could not be read) is left as it is stored while its field still holds what
    // it was given instead.
    void SaveSettings(settings::StoredSettings values);
    // Button1Click (Interactive) and Timer1Timer (Quiet). Throws ExchangeFailure.
    UpdateEffect RunUpdate(update::UpdateMode mode, const settings::StoredSettings& fields);

    // The failure when the platform gives no timer; the timer then counts as on but gives no
    // ticks until it is switched off and on again. Switching it to the state it has changes
    // nothing, so a running count is never restarted.
    static constexpr char kNoTimersAvailable[] = "No timers available";

    // A tick that falls due while a message dialog is open is dropped, not saved for later: the
    // next one comes on schedule, and a failing update is never reported from inside the report
    // of an earlier one.
    static bool TickRunsUpdate(bool messageDialogOpen) { return !messageDialogOpen; }

  private:
    // The fields as the window builds them, before loading: empty edits, the parent domain in
    // the combo box, the box unticked.
    settings::StoredSettings InitialFields() const;

    std::filesystem::path executablePath_;
    std::unique_ptr<settings::SecretStore> secretStore_;
    std::string parentDomain_;
    // What the last load gave the fields, with the keep flags of the values it could not read.
    settings::StoredSettings loaded_;
    std::string registrationPage_;
    std::chrono::milliseconds autoUpdateInterval_;
    update::UpdateClient IdHTTP;
};

}  // namespace tolvex::shell
