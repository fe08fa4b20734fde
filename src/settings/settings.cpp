#include "settings.h"

#include <exception>

#include "ini_prop_storage.h"

namespace tolvex::settings {
namespace {

// The file lies beside the executable whatever the current directory is.
IniPropStorage SettingsFileBeside(const std::filesystem::path& executablePath) {
    return {std::filesystem::path(executablePath).replace_filename("tolvex.ini"), "tolvex"};
}

}  // namespace

StoredSettings LoadSettings(const std::filesystem::path& executablePath,
                            const std::string& parentDomain, SecretStore& store) {
    const IniPropStorage Inifile = SettingsFileBeside(executablePath);
    StoredSettings values;
    for (const TextKey& text : kTextKeys) {
        values.*text.value =
            Inifile.ReadString(text.key, text.absentIsParentDomain ? parentDomain : "");
    }
    // A pass key in the file still serves when the store has no entry or cannot be read; the
    // next save moves the password into the store.
    const SecretLookup stored = store.Lookup();
    values.pass = stored.result == SecretLookup::Result::Found ? stored.password
                                                               : Inifile.ReadString(kPassKey, "");
    values.keepStoredPass = stored.result == SecretLookup::Result::Unreadable;
    values.passFromStore = stored.result == SecretLookup::Result::Found;
    values.autoupdate = Inifile.ReadString(kAutoupdateKey, "0") != "0";
    return values;
}

void SaveSettings(const std::filesystem::path& executablePath, StoredSettings& values,
                  SecretStore& store) {
    const IniPropStorage Inifile = SettingsFileBeside(executablePath);
    for (const TextKey& text : kTextKeys) {
        if (!(values.*text.keep)) Inifile.WriteString(text.key, values.*text.value);
    }
    // A store that fails (a locked keyring, a bus that has gone) must not cost the file's later
    // keys: they are written all the same, and the store's failure is the save's.
    std::exception_ptr storeFailure;
    if (!values.keepStoredPass) {
        try {
            if (!values.pass.empty()) {
                store.Store(values.pass);
                values.passFromStore = true;
            } else if (values.passFromStore) {
                store.Remove();
                values.passFromStore = false;
            }
        } catch (const SettingsFailure&) {
            storeFailure = std::current_exception();
        }
        // Every pass key goes once the store holds the password: a second one further down would
        // keep it in the clear. While the store has not taken it, the file's copy stays.
        if (!storeFailure) Inifile.RemoveAll(kPassKey);
    }
    if (!values.keepAutoupdate) Inifile.WriteString(kAutoupdateKey, values.autoupdate ? "1" : "0");
    if (storeFailure) std::rethrow_exception(storeFailure);
}

}  // namespace tolvex::settings
