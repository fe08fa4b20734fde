#include "main_window_presenter.h"

#include <algorithm>
#include <stdexcept>

#include "fmmain_form.h"
#include "lookup_ahead_store.h"

namespace tolvex::shell {

namespace {

constexpr bool HoldsText(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::PasswordEdit ||
           kind == ControlKind::EditableCombo;
}

// Whether every field names a control of the main window's form that a user types into: a
// field without one would be read and stored empty on a front end that looks controls up by
// name.
constexpr bool EveryFieldHasAControl() {
    for (const TextField& field : kTextFields) {
        bool found = false;
        for (const FormControl* control : fmmain_form::kControls) {
            found = found || (field.control == control->name && HoldsText(control->kind));
        }
        if (!found) return false;
    }
    return true;
}
static_assert(EveryFieldHasAControl(), "a field of kTextFields names no text control of fmmain.ui");

constexpr bool EveryFieldHasAKey() {
    for (const TextField& field : kTextFields) {
        if (field.key != settings::kPassKey &&
            settings::StoredSettings::TextIndex(field.key) == std::size(settings::kTextKeys)) {
            return false;
        }
    }
    return true;
}
static_assert(EveryFieldHasAKey(), "a field of kTextFields names no settings key");

settings::StoredValue<std::string>& ValueOf(settings::StoredSettings& values,
                                            const TextField& field) {
    return field.key == settings::kPassKey ? values.pass : values.Text(field.key);
}

}  // namespace

UpdateEffect EffectOf(update::UpdateOutcome outcome) {
    UpdateEffect effect;
    effect.memoText = std::move(outcome.ReplyText);
    switch (outcome.Kind) {
        case update::OutcomeKind::ShowWarning:
            effect.warningText = std::move(outcome.Text);
            break;
        case update::OutcomeKind::ShowStatus:
            effect.statusText = std::move(outcome.Text);
            break;
        case update::OutcomeKind::KeepStatus:
            break;
    }
    return effect;
}

std::string KeepFirstLineOfInsert(const std::string& text, std::size_t& cursor) {
    std::string kept = text;
    if (const std::size_t lineBreak = kept.find_first_of("\r\n"); lineBreak != std::string::npos) {
        // The text before the insert held no line break, so the first one lies in the inserted
        // text, which ends at the cursor: the rest of the inserted text goes.
        kept.erase(lineBreak, std::max(cursor, lineBreak + 1) - lineBreak);
        cursor = lineBreak;
        // A line break after the cursor cannot come from typing; none stays all the same.
        std::erase_if(kept, [](char c) { return c == '\r' || c == '\n'; });
    }
    // A NUL would be sent as %00 and written raw into the file: none stays, wherever it is.
    const auto beforeCursor =
        kept.begin() + static_cast<std::ptrdiff_t>(std::min(cursor, kept.size()));
    cursor -= static_cast<std::size_t>(std::count(kept.begin(), beforeCursor, '\0'));
    std::erase(kept, '\0');
    return kept;
}

MainWindowPresenter::MainWindowPresenter(MainWindowView& view, ShellSetup setup,
                                         std::span<const TextField> fields)
    : view_(view),
      executablePath_(std::move(setup.executablePath)),
      secretStore_(std::make_unique<LookupAheadStore>(std::move(setup.secretStore))),
      parentDomain_(std::move(setup.parentDomain)),
      fields_(fields),
      shown_(fields.size()),
      registrationPage_(RegistrationPageUrl(setup.exchange)),
      autoUpdateInterval_(setup.autoUpdateInterval),
      IdHTTP(std::move(setup.exchange), std::move(setup.clock), std::move(setup.timeStampFormat)) {}

void MainWindowPresenter::FormCreate() {
    FormSetup form{parentDomain_,
                   texts::kLinkCaptionStart + parentDomain_,
                   {},
                   fmmain_form::ed_userdomain.name};
    for (const TextField& field : fields_) form.fields.push_back(field.control);
    view_.SetUpForm(form);
    const bool loaded = Guard([&] {
        LoadSettings();
        for (const TextField& field : fields_) {
            view_.SetFieldText(field.control, ValueOf(loaded_, field).loaded);
        }
    });
    // After a failed load, what the fields were built with.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        shown_[i] = view_.FieldText(fields_[i].control);
    const bool autoupdate = loaded && loaded_.autoupdate.loaded;
    view_.SetAutoUpdateChecked(autoupdate);
    Guard([&] { SetTimerOn(autoupdate); });
    // Now, or once a tray is there.
    view_.ShowTrayIcon(texts::kApplicationTitle);
}

void MainWindowPresenter::LoadSettings() {
    try {
        loaded_ = settings::LoadSettings(executablePath_, parentDomain_, *secretStore_);
    } catch (const settings::SettingsFailure&) {
        // Nothing was read: what the fields hold is no stored value, and writing it back would
        // wipe the file's keys and delete the stored password.
        loaded_ = {};
        for (auto& text : loaded_.texts) text.unread = true;
        loaded_.pass.unread = loaded_.autoupdate.unread = true;
        throw;
    }
}

void MainWindowPresenter::FormClose() {
    settings::StoredSettings values = loaded_;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        std::string text = view_.FieldText(fields_[i].control);
        if (text != shown_[i]) ValueOf(values, fields_[i]).changed = std::move(text);
    }
    const bool checked = view_.AutoUpdateChecked();
    if (checked != loaded_.autoupdate.loaded) values.autoupdate.changed = checked;
    // A close that fails after the password step is tried again knowing what the store holds.
    const auto keepWhatTheStoreHolds = [&] { loaded_.passFromStore = values.passFromStore; };
    try {
        settings::SaveSettings(executablePath_, values, *secretStore_);
    } catch (...) {
        keepWhatTheStoreHolds();
        throw;
    }
    keepWhatTheStoreHolds();
}

void MainWindowPresenter::SessionEnd() {
    sessionEnded_ = true;
    StoreQuietly();
    if (view_.AboutOpen()) view_.CloseAbout();
    view_.Quit(0);
}

void MainWindowPresenter::StoreQuietly() {
    RunGuarded([&] { FormClose(); }, [](const std::string&) {});
}

bool MainWindowPresenter::CloseQuery() {
    // Closing can be tried again after a failed store.
    if (!Guard([&] { FormClose(); })) return false;
    // As if its button had been pressed, which ends its modal loop.
    if (view_.AboutOpen()) view_.CloseAbout();
    view_.Quit(0);
    return true;
}

void MainWindowPresenter::FormWindowStateChange() {
    // Without an icon in a running tray, hiding would leave no way back.
    if (!view_.Minimized() || !view_.IconShown()) return;
    view_.HideMinimized();
    hiddenInTray_ = true;
}

void MainWindowPresenter::TrayIconLost() {
    if (hiddenInTray_) Show();
}

void MainWindowPresenter::Button1Click() { RunUpdate(update::UpdateMode::Interactive); }

void MainWindowPresenter::Timer1Timer() {
    // A tick taken from the platform after the timer was switched off is not handled. One that
    // falls due while a message dialog is open is dropped, not saved for later: the next comes on
    // schedule, and a failing update is never reported from inside the report of an earlier one.
    if (!timerOn_ || MessageDialogOpen()) return;
    RunUpdate(update::UpdateMode::Quiet);
}

void MainWindowPresenter::chk_autoupdateClick() {
    Guard([&] { SetTimerOn(view_.AutoUpdateChecked()); });
}

void MainWindowPresenter::MenuItem2Click() { view_.OpenUrl(registrationPage_); }

void MainWindowPresenter::MenuItem3Click() {
    // A platform may refuse the window.
    Guard([&] { view_.ShowAboutModal(); });
}

void MainWindowPresenter::Show() {
    hiddenInTray_ = false;
    if (!view_.Visible()) view_.ShowCentred();
    // Behind an open modal window (About, a message dialog) the main window stays where it is.
    if (!view_.AboutOpen() && !MessageDialogOpen()) view_.BringToFront();
}

void MainWindowPresenter::MenuItem5Click() { view_.RequestClose(); }

void MainWindowPresenter::StaticText6Click() { view_.OpenUrl(registrationPage_); }

void MainWindowPresenter::ReportFailure(const std::string& message) {
    // The session's end, which ended the dialog's loop, has stored and ends the program.
    if (Ask(FailureDialog(message)) != DialogButton::Ok && !sessionEnded_) {
        view_.Kill(kKilledExitCode);
    }
}

DialogButton MainWindowPresenter::Ask(const MessageDialog& dialog) {
    struct Open {
        int& count;
        explicit Open(int& c) : count(++c) {}
        ~Open() { --count; }
    } open(openDialogs_);
    // Over the About window, which disables the main window: a dialog of the disabled window
    // would enable it again as it closes. A window hidden in the tray would hide its dialog with
    // it, out of the user's reach.
    const DialogOwner owner = view_.AboutOpen() ? DialogOwner::AboutWindow
                              : view_.Visible() ? DialogOwner::MainWindow
                                                : DialogOwner::None;
    return view_.Ask(dialog, owner);
}

void MainWindowPresenter::SetTimerOn(bool on) {
    if (on == timerOn_) return;
    timerOn_ = on;
    if (!on) {
        view_.StopTimer();
        return;
    }
    if (!view_.StartTimer()) throw std::runtime_error(texts::kNoTimersAvailable);
}

void MainWindowPresenter::RunUpdate(update::UpdateMode mode) {
    Guard([&] {
        UpdateEffect effect;
        try {
            effect = EffectOf(
                IdHTTP.RunUpdate(mode, {FieldText("userdomain"), FieldText("maindomain"),
                                        FieldText("account"), FieldText(settings::kPassKey)}));
        } catch (const update::ExchangeAborted&) {
            return;  // the session is ending
        }
        if (effect.memoText) view_.SetMemoText(std::move(*effect.memoText));
        if (effect.statusText) view_.SetStatusText(*effect.statusText);
        if (effect.warningText) Ask(WarningDialog(*effect.warningText));
    });
}

std::string MainWindowPresenter::FieldText(std::string_view key) const {
    const auto field = std::ranges::find(fields_, key, &TextField::key);
    return field == fields_.end() ? std::string() : view_.FieldText(field->control);
}

}  // namespace tolvex::shell
