#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "secret_store.h"
#include "settings_failure.h"

namespace tolvex::settings {

// The values that survive from one run to the next.
struct StoredSettings {
    std::string userdomain;
    std::string maindomain;
    std::string account;
    std::string pass;
    bool autoupdate = false;
    // Set by LoadSettings when the store could not be read (unreachable, or its entry locked):
    // pass then holds the file's pass key or nothing, not what the store may hold, and storing
    // it would replace or delete a password the user never saw. While it is set, SaveSettings
    // leaves the password step out: the store's entry and the file's pass keys stay as they are.
    // The caller clears it once the user has changed the password field.
    bool keepStoredPass = false;
};

// The keys of section "tolvex" in tolvex.ini, in the order loading reads and saving writes them.
// The three texts are read as written, an absent key giving the empty text, or for maindomain
// the parent domain; an empty text removes its key.
struct TextKey {
    std::string_view key;
    std::string StoredSettings::*value;
    bool absentIsParentDomain = false;
};
inline constexpr TextKey kTextKeys[] = {
    {"userdomain", &StoredSettings::userdomain},
    {"maindomain", &StoredSettings::maindomain, true},
    {"account", &StoredSettings::account},
};
// Read only when the secret store holds no password, and removed by every save.
inline constexpr std::string_view kPassKey = "pass";
// "1" or "0"; on unless exactly "0".
inline constexpr std::string_view kAutoupdateKey = "autoupdate";

// Reads tolvex.ini in the directory of the executable file at executablePath, one key per
// access: userdomain, maindomain (absent: parentDomain), account, the password from the store
// (when it holds none or cannot be read: the file's pass key; keepStoredPass tells the two
// apart), autoupdate (on unless exactly "0"). Never creates or changes the file; a missing file
// gives the values for absent keys. Throws SettingsFailure "Unable to open file \"<path>\"" before
// giving any value.
StoredSettings LoadSettings(const std::filesystem::path& executablePath,
                            const std::string& parentDomain, SecretStore& store);

// Writes one key per step, rewriting the file each time: userdomain, maindomain, account (an
// empty value removes its key), then, unless keepStoredPass is set, the password into the store
// (an empty one deletes the entry) and every pass key out of the file, then autoupdate "1" or "0".
// A failure stops the save at its step and keeps what the earlier steps wrote. Throws
// SettingsFailure: "Unable to open file \"<path>\"", "Unable to create file \"<path>\"" or the
// store's failure. Never writes the password into the file.
void SaveSettings(const std::filesystem::path& executablePath, const StoredSettings& values,
                  SecretStore& store);

}  // namespace tolvex::settings
