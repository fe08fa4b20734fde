#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tolvex::settings {

// The per-user store that holds the password, so it never lands in the settings file: one entry
// for the program. Another platform's store is one more implementation of this class.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // The stored password, or nothing when there is no entry or the store cannot be reached (no
    // session bus, no Secret Service, a locked collection). Never throws SettingsFailure.
    virtual std::optional<std::string> Lookup() = 0;
    // Stores the password, replacing any earlier one. Throws SettingsFailure naming the cause
    // when the store cannot be reached; the message never holds the password.
    virtual void Store(const std::string& password) = 0;
    // Deletes the entry if there is one; a missing entry is no failure. Throws SettingsFailure
    // naming the cause when the store cannot be reached or the entry is locked.
    virtual void Remove() = 0;
};

// The platform's per-user store, chosen by the build. Elsewhere than on Windows: the desktop's
// Secret Service (libsecret, synchronous calls, so no event loop runs meanwhile), the entry with
// the attributes section "tolvex" and key "pass" in the default collection. On Windows: the
// Credential Manager, the current user's generic credential "tolvex/pass".
std::unique_ptr<SecretStore> MakePlatformSecretStore();

}  // namespace tolvex::settings
