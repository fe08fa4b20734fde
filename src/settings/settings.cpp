#include "settings.h"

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
    values.userdomain = Inifile.ReadString("userdomain", "");
    values.maindomain = Inifile.ReadString("maindomain", parentDomain);
    values.account = Inifile.ReadString("account", "");
    // A pass key in the file still serves when the store has no entry or cannot be read; the
    // next save moves the password into the store.
    const SecretLookup stored = store.Lookup();
    values.pass = stored.result == SecretLookup::Result::Found ? stored.password
                                                               : Inifile.ReadString("pass", "");
    values.keepStoredPass = stored.result == SecretLookup::Result::Unreadable;
    values.autoupdate = Inifile.ReadString("autoupdate", "0") != "0";
    return values;
}

void SaveSettings(const std::filesystem::path& executablePath, const StoredSettings& values,
                  SecretStore& store) {
    const IniPropStorage Inifile = SettingsFileBeside(executablePath);
    Inifile.WriteString("userdomain", values.userdomain);
    Inifile.WriteString("maindomain", values.maindomain);
    Inifile.WriteString("account", values.account);
    if (!values.keepStoredPass) {
        if (values.pass.empty()) {
            store.Remove();
        } else {
            store.Store(values.pass);
        }
        Inifile.WriteString("pass", "");
    }
    Inifile.WriteString("autoupdate", values.autoupdate ? "1" : "0");
}

}  // namespace tolvex::settings
