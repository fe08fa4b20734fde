#include "main_window_presenter.h"

#include <stdexcept>

#include "fmmain_form.h"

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

MainWindowPresenter::MainWindowPresenter(MainWindowView& view, ShellSetup setup)
    : view_(view),
      executablePath_(std::move(setup.executablePath)),
      secretStore_(std::move(setup.secretStore)),
      parentDomain_(std::move(setup.parentDomain)),
      registrationPage_(RegistrationPageUrl(setup.exchange)),
      autoUpdateInterval_(setup.autoUpdateInterval),
      IdHTTP(std::move(setup.exchange), std::move(setup.clock), std::move(setup.timeStampFormat)) {}

std::string MainWindowPresenter::LinkCaption() const {
    return texts::kLinkCaptionStart + parentDomain_;
}

void MainWindowPresenter::FormCreate() {
    bool autoupdate = false;
    Guard([&] {
        settings::StoredSettings loaded =
            settings::LoadSettings(executablePath_, parentDomain_, *secretStore_);
        passLoadedUnread_.reset();
        if (loaded.keepStoredPass) passLoadedUnread_ = loaded.pass;
        for (const TextField& field : kTextFields) {
            view_.SetFieldText(field.control, loaded.*field.value);
        }
        autoupdate = loaded.autoupdate;
    });
    view_.SetAutoUpdateChecked(autoupdate);
    Guard([&] { SetTimerOn(autoupdate); });
    // Now, or once a tray is there.
    view_.ShowTrayIcon(texts::kApplicationTitle);
}

void MainWindowPresenter::FormClose() {
    settings::StoredSettings values = FieldValues();
    // A password that the store could not give at loading is left alone while the field still
    // holds the text it was loaded with.
    values.keepStoredPass = passLoadedUnread_ && values.pass == *passLoadedUnread_;
    settings::SaveSettings(executablePath_, values, *secretStore_);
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

void MainWindowPresenter::MenuItem3Click() { view_.ShowAboutModal(); }

void MainWindowPresenter::Show() {
    hiddenInTray_ = false;
    if (!view_.Visible()) view_.ShowCentred();
    // Behind an open About window the main window stays where it is.
    if (!view_.AboutOpen()) view_.BringToFront();
}

void MainWindowPresenter::MenuItem5Click() { view_.RequestClose(); }

void MainWindowPresenter::StaticText6Click() { view_.OpenUrl(registrationPage_); }

void MainWindowPresenter::ReportFailure(const std::string& message) {
    if (Ask(FailureDialog(message)) != DialogButton::Ok) view_.Kill(kKilledExitCode);
}

DialogButton MainWindowPresenter::Ask(const MessageDialog& dialog) {
    struct Open {
        int& count;
        explicit Open(int& c) : count(++c) {}
        ~Open() { --count; }
    } open(openDialogs_);
    return view_.Ask(dialog);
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
        const settings::StoredSettings fields = FieldValues();
        UpdateEffect effect = EffectOf(IdHTTP.RunUpdate(
            mode, {fields.userdomain, fields.maindomain, fields.account, fields.pass}));
        if (effect.memoText) view_.SetMemoText(std::move(*effect.memoText));
        if (effect.statusText) view_.SetStatusText(*effect.statusText);
        if (effect.warningText) Ask(WarningDialog(*effect.warningText));
    });
}

settings::StoredSettings MainWindowPresenter::FieldValues() const {
    settings::StoredSettings values;
    for (const TextField& field : kTextFields) values.*field.value = view_.FieldText(field.control);
    values.autoupdate = view_.AutoUpdateChecked();
    return values;
}

}  // namespace tolvex::shell
