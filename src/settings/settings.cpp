#include "settings.h"

#include <exception>

#include "ini_prop_storage.h"

namespace tolvex::settings {
namespace {

// The file lies beside the executable whatever the current directory is.
IniPropStorage SettingsFileBeside(const FilePath& executablePath) {
    return {ReplaceFileName(executablePath, "tolvex.ini"), "tolvex"};
}

}  // namespace

StoredSettings LoadSettings(const FilePath& executablePath, const std::string& parentDomain,
                            SecretStore& store) {
    const IniPropStorage Inifile = SettingsFileBeside(executablePath);
    StoredSettings values;
    for (std::size_t i = 0; i < std::size(kTextKeys); ++i) {
        values.texts[i].loaded = Inifile.ReadString(
            kTextKeys[i].key, kTextKeys[i].absentIsParentDomain ? parentDomain : "");
    }
    // A pass key in the file still serves when the store has no entry or cannot be read; the
    // next save moves the password into the store.
    const SecretLookup stored = store.Lookup();
    values.pass.loaded = stored.result == SecretLookup::Result::Found
                             ? stored.password
                             : Inifile.ReadString(kPassKey, "");
    values.pass.unread = stored.result == SecretLookup::Result::Unreadable;
    values.passFromStore = stored.result == SecretLookup::Result::Found;
    values.autoupdate.loaded = Inifile.ReadString(kAutoupdateKey, "0") != "0";
    return values;
}

void SaveSettings(const FilePath& executablePath, StoredSettings& values, SecretStore& store) {
    const IniPropStorage Inifile = SettingsFileBeside(executablePath);
    for (std::size_t i = 0; i < std::size(kTextKeys); ++i) {
        if (values.texts[i].Written())
            Inifile.WriteString(kTextKeys[i].key, values.texts[i].Current());
    }
    // A store that fails (a locked keyring, a bus that has gone) must not cost the file's later
    // keys: they are written all the same, and the store's failure is the save's.
    std::exception_ptr storeFailure;
    if (values.pass.Written()) {
        const std::string& pass = values.pass.Current();
        try {
            if (!pass.empty()) {
                store.Store(pass);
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
    if (values.autoupdate.Written()) {
        Inifile.WriteString(kAutoupdateKey, values.autoupdate.Current() ? "1" : "0");
    }
    if (storeFailure) std::rethrow_exception(storeFailure);
}

}  // namespace tolvex::settings
