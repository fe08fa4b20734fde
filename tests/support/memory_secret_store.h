#pragma once

#include <memory>
#include <optional>
#include <string>

#include "secret_store.h"

namespace tolvex::testsupport {

// A secret store in memory. It stands in for the desktop's keyring in the tests whose subject is
// not the keyring, so that they need no keyring daemon and may run side by side. Copies share
// one entry, as every store of a session shares the keyring's.
class MemorySecretStore : public settings::SecretStore {
  public:
    settings::SecretLookup Lookup() override {
        if (!*entry_) return {settings::SecretLookup::Result::NoEntry, {}};
        return {settings::SecretLookup::Result::Found, **entry_};
    }
    void Store(const std::string& password) override { *entry_ = password; }
    void Remove() override { entry_->reset(); }

  private:
    std::shared_ptr<std::optional<std::string>> entry_ =
        std::make_shared<std::optional<std::string>>();
};

}  // namespace tolvex::testsupport
