#include "main_window_core.h"

namespace tolvex::shell {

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

MainWindowCore::MainWindowCore(ShellSetup setup)
    : executablePath_(std::move(setup.executablePath)),
      secretStore_(std::move(setup.secretStore)),
      parentDomain_(std::move(setup.parentDomain)),
      registrationPage_(RegistrationPageUrl(setup.exchange)),
      autoUpdateInterval_(setup.autoUpdateInterval),
      IdHTTP(std::move(setup.exchange), std::move(setup.clock), std::move(setup.timeStampFormat)) {}

settings::StoredSettings MainWindowCore::LoadSettings() {
    settings::StoredSettings loaded =
        settings::LoadSettings(executablePath_, parentDomain_, *secretStore_);
    passLoadedUnread_.reset();
    if (loaded.keepStoredPass) passLoadedUnread_ = loaded.pass;
    return loaded;
}

void MainWindowCore::SaveSettings(settings::StoredSettings values) {
    values.keepStoredPass = passLoadedUnread_ && values.pass == *passLoadedUnread_;
    settings::SaveSettings(executablePath_, values, *secretStore_);
}

UpdateEffect MainWindowCore::RunUpdate(update::UpdateMode mode,
                                       const settings::StoredSettings& fields) {
    return EffectOf(IdHTTP.RunUpdate(
        mode, {fields.userdomain, fields.maindomain, fields.account, fields.pass}));
}

}  // namespace tolvex::shell
