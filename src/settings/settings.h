#pragma once

#include <filesystem>
#include <string>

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
};

// Reads tolvex.ini beside the executable (never creates or changes it) and the password from
// the store, falling back to the file's pass key when the store holds none or cannot be reached.
// Throws SettingsFailure ("Unable to open file \"<path>\"") before giving any value.
StoredSettings LoadSettings(const std::filesystem::path& executablePath,
                            const std::string& parentDomain, SecretStore& store);

// Writes one key per step, in a fixed order; a failure stops at its step and keeps what the
// earlier steps wrote. Throws SettingsFailure.
void SaveSettings(const std::filesystem::path& executablePath, const StoredSettings& values,
                  SecretStore& store);

}  // namespace tolvex::settings
