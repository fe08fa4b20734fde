#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tolvex::settings {

// The per-user store that holds the password, so it never lands in the settings file.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // The stored password, or nothing when there is no entry or the store cannot be reached.
    virtual std::optional<std::string> Lookup() = 0;
    // Stores the password, replacing any earlier one; throws SettingsFailure naming the cause.
    virtual void Store(const std::string& password) = 0;
    // Deletes the entry if there is one; throws SettingsFailure naming the cause.
    virtual void Remove() = 0;
};

// The desktop's Secret Service (libsecret), entry with attributes section "tolvex", key "pass".
std::unique_ptr<SecretStore> MakeSecretServiceStore();

}  // namespace tolvex::settings
