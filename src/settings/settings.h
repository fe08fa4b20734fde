#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "file_path.h"
#include "secret_store.h"
#include "settings_failure.h"

namespace tolvex::settings {

// The keys of section "tolvex" in tolvex.ini that hold texts, in the order loading reads and
// saving writes them. Each is read as written, an absent key giving the empty text, or for
// maindomain the parent domain; an empty text removes its key.
struct TextKey {
    std::string_view key;
    bool absentIsParentDomain = false;
};
inline constexpr TextKey kTextKeys[] = {
    {"userdomain"},
    {"maindomain", true},
    {"account"},
};

// One value's round trip from a load to the next save: what loading gave, whether it could read
// it, and what the user made of it. A save writes back what was loaded, byte for byte, unless the
// user changed it; a value that could not be read is left as it is stored until the user changes
// it.
template <typename Value>
struct StoredValue {
    Value loaded{};
    // Loading could not read it (the file was unreadable, the store unreachable or locked):
    // loaded is only what the field was given in its place.
    bool unread = false;
    std::optional<Value> changed;

    const Value& Current() const { return changed ? *changed : loaded; }
    bool Written() const { return changed || !unread; }
};

// The values that survive from one run to the next.
struct StoredSettings {
    // In the order of kTextKeys.
    std::array<StoredValue<std::string>, std::size(kTextKeys)> texts;
    // From the store's entry, else the file's pass key; unread when the store could not be read,
    // so that a save neither replaces nor deletes a password the user never saw: the store's
    // entry and the file's pass keys then stay as they are.
    StoredValue<std::string> pass;
    StoredValue<bool> autoupdate;
    // Set by LoadSettings when pass came from the store's entry, and by SaveSettings once it has
    // put pass there; cleared by SaveSettings once it has deleted the entry. Only while it is set
    // does an empty pass delete the entry: a store that hides a locked entry from a search (a
    // KeePassXC database whose unlock was dismissed answers with no items at all) looks like one
    // without an entry, and a field that came up empty must not delete what it never showed.
    bool passFromStore = false;

    StoredValue<std::string>& Text(std::string_view key) { return texts[TextIndex(key)]; }
    const StoredValue<std::string>& Text(std::string_view key) const {
        return texts[TextIndex(key)];
    }
    // The place of key in kTextKeys; std::size(kTextKeys) for a key that is none of them.
    static constexpr std::size_t TextIndex(std::string_view key) {
        std::size_t index = 0;
        while (index < std::size(kTextKeys) && kTextKeys[index].key != key) ++index;
        return index;
    }
};

// Read only when the secret store holds no password, and removed by every save.
inline constexpr std::string_view kPassKey = "pass";
// "1" or "0"; on unless exactly "0".
inline constexpr std::string_view kAutoupdateKey = "autoupdate";

// Reads tolvex.ini in the directory of the executable file at executablePath, one key per
// access: the texts of kTextKeys, the password from the store (when it holds none or cannot be
// read: the file's pass key; pass.unread tells the two apart), autoupdate (on unless exactly
// "0"). Never creates or changes the file; a missing file gives the values for absent keys.
// Throws SettingsFailure "Unable to open file \"<path>\"" before giving any value.
StoredSettings LoadSettings(const FilePath& executablePath, const std::string& parentDomain,
                            SecretStore& store);

// Writes one key per step, rewriting the file each time, each value that is Written() as it is
// Current(): the texts of kTextKeys (an empty one removes its key), then the password into the
// store (an empty one deletes the entry, when passFromStore tells that there is one the user saw)
// and every pass key out of the file, then autoupdate "1" or "0". A line break ends a value:
// what follows it is not written. A failure of the file stops the save at its step and keeps
// what the earlier steps wrote. A failure of the store leaves the file's pass keys and goes on to
// autoupdate, then throws. Throws SettingsFailure: "Unable to open file \"<path>\"", "Unable to
// create file \"<path>\"" or the store's failure. Never writes the password into the file.
void SaveSettings(const FilePath& executablePath, StoredSettings& values, SecretStore& store);

}  // namespace tolvex::settings
