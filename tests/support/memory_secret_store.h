#pragma once

#include <memory>
#include <optional>
#include <string>

#include "secret_store.h"
#include "settings_failure.h"

namespace tolvex::testsupport {

// A secret store in memory. It stands in for the desktop's keyring in the tests whose subject is
// not the keyring, so that they need no keyring daemon and may run side by side. Copies share
// one entry, as every store of a session shares the keyring's.
class MemorySecretStore : public settings::SecretStore {
  public:
    settings::SecretLookup Lookup() override {
        if (state_->locked) return {settings::SecretLookup::Result::Unreadable, {}};
        if (!state_->entry) return {settings::SecretLookup::Result::NoEntry, {}};
        return {settings::SecretLookup::Result::Found, *state_->entry};
    }
    void Store(const std::string& password) override {
        RefuseWhileLocked();
        state_->entry = password;
    }
    void Remove() override {
        RefuseWhileLocked();
        state_->entry.reset();
    }
    // Locked, the entry can be neither read nor changed, as a locked keyring's.
    void SetLocked(bool locked) { state_->locked = locked; }

  private:
    void RefuseWhileLocked() const {
        if (state_->locked) throw settings::SettingsFailure("the entry is locked");
    }
    struct State {
        std::optional<std::string> entry;
        bool locked = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tolvex::testsupport
