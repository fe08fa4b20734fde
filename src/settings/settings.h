#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "secret_store.h"
#include "settings_failure.h"

namespace tolvex::settings {

// The values that survive from one run to the next, and which of them a save leaves as they
// are stored.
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
    // Set by LoadSettings when pass came from the store's entry, and by SaveSettings once it has
    // put pass there; cleared by SaveSettings once it has deleted the entry. Only while it is set
    // does an empty pass delete the entry: a store that hides a locked entry from a search (a
    // KeePassXC database whose unlock was dismissed answers with no items at all) looks like one
    // without an entry, and a field that came up empty must not delete what it never showed.
    bool passFromStore = false;
    // Set by the caller for the keys that loading could not read (the file was unreadable) and
    // whose fields still hold what they were given instead: SaveSettings leaves those keys as the
    // file holds them.
    bool keepUserdomain = false;
    bool keepMaindomain = false;
    bool keepAccount = false;
    bool keepAutoupdate = false;
};

// The keys of section "tolvex" in tolvex.ini, in the order loading reads and saving writes them.
// The three texts are read as written, an absent key giving the empty text, or for maindomain
// the parent domain; an empty text removes its key.
struct TextKey {
    std::string_view key;
    std::string StoredSettings::*value;
    bool StoredSettings::*keep;
    bool absentIsParentDomain = false;
};
inline constexpr TextKey kTextKeys[] = {
    {"userdomain", &StoredSettings::userdomain, &StoredSettings::keepUserdomain},
    {"maindomain", &StoredSettings::maindomain, &StoredSettings::keepMaindomain, true},
    {"account", &StoredSettings::account, &StoredSettings::keepAccount},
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
// (an empty one deletes the entry, when passFromStore tells that there is one the user saw) and
// every pass key out of the file, then autoupdate "1" or "0". A key whose keep flag is set is
// left out. A line break ends a value: what follows it is not written.
// A failure of the file stops the save at its step and keeps what the earlier steps wrote. A
// failure of the store leaves the file's pass keys and goes on to autoupdate, then throws. Throws
// SettingsFailure: "Unable to open file \"<path>\"", "Unable to create file \"<path>\"" or the
// store's failure. Never writes the password into the file.
void SaveSettings(const std::filesystem::path& executablePath, StoredSettings& values,
                  SecretStore& store);

}  // namespace tolvex::settings
