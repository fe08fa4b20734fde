#pragma once

#include <future>
#include <memory>
#include <string>

#include "secret_store.h"

namespace tolvex::shell {

// A secret store whose first lookup starts at construction, on a thread of its own, so that the
// keyring's answer (a new D-Bus connection, a session with a key exchange and two calls, about
// 14 ms) comes while the main window is being built instead of after it. The first Lookup()
// returns that answer; every other call runs on the caller's thread once the early lookup has
// ended, so the store is never used from two threads at once, only from one and then another
// (which libsecret's synchronous calls allow). Where no thread can be started, the first
// Lookup() asks the store itself.
class LookupAheadStore final : public settings::SecretStore {
  public:
    explicit LookupAheadStore(std::unique_ptr<settings::SecretStore> store);
    // Waits for the early lookup.
    ~LookupAheadStore() override;

    settings::SecretLookup Lookup() override;
    void Store(const std::string& password) override;
    void Remove() override;

  private:
    // Waits for the early lookup and drops its answer, so that no later Lookup() returns it;
    // what the lookup threw is thrown here.
    void Settle();

    std::unique_ptr<settings::SecretStore> store_;
    std::future<settings::SecretLookup> early_;
};

}  // namespace tolvex::shell
