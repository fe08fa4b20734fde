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
    try {
        loaded_ = settings::LoadSettings(executablePath_, parentDomain_, *secretStore_);
    } catch (const settings::SettingsFailure&) {
        // Nothing was read: what the fields hold is no stored value, and writing it back would
        // wipe the file's keys and delete the stored password.
        loaded_ = InitialFields();
        for (const settings::TextKey& text : settings::kTextKeys) loaded_.*text.keep = true;
        loaded_.keepStoredPass = true;
        loaded_.keepAutoupdate = true;
        throw;
    }
    return loaded_;
}

settings::StoredSettings MainWindowCore::InitialFields() const {
    settings::StoredSettings initial;
    initial.maindomain = parentDomain_;
    return initial;
}

void MainWindowCore::SaveSettings(settings::StoredSettings values) {
    // A value the user changed is stored; one that still holds what loading gave it instead of
    // reading it is left as it is.
    for (const settings::TextKey& text : settings::kTextKeys) {
        values.*text.keep = loaded_.*text.keep && values.*text.value == loaded_.*text.value;
    }
    values.keepStoredPass = loaded_.keepStoredPass && values.pass == loaded_.pass;
    values.passFromStore = loaded_.passFromStore;
    values.keepAutoupdate = loaded_.keepAutoupdate && values.autoupdate == loaded_.autoupdate;
    settings::SaveSettings(executablePath_, values, *secretStore_);
}

UpdateEffect MainWindowCore::RunUpdate(update::UpdateMode mode,
                                       const settings::StoredSettings& fields) {
    return EffectOf(IdHTTP.RunUpdate(
        mode, {fields.userdomain, fields.maindomain, fields.account, fields.pass}));
}

}  // namespace tolvex::shell
