#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "secret_store.h"
#include "test_files.h"

namespace tolvex::settings::testing {

// The service that the settings tests' password entry belongs to.
inline constexpr char kTestService[] = "settings-tests.example";

// Locks the collection behind the "default" alias of the session's keyring, as a user would in
// a keyring manager; the Secret Service then shows a locked collection to every client.
void LockDefaultCollection();

// Unlocks it again with the keyring's password from scripts/with-keyring.
void UnlockDefaultCollection();

// Deletes that collection, so that the "default" alias names none, as on a desktop whose keyring
// has no login collection; and makes a new one behind the alias, locked by the keyring's
// password.
void DeleteDefaultCollection();
void CreateDefaultCollection();

// The password that secret-tool finds under section "tolvex", key "pass", service kTestService, if
// any.
std::optional<std::string> SecretToolLookup();

// How many entries secret-tool finds under section "tolvex", key "pass", service kTestService,
// locked ones included.
int SecretToolEntryCount();

// Stores password under section "tolvex", key "pass", service kTestService with secret-tool.
void SecretToolStore(const std::string& password);

// The process of the session's keyring daemon, which owns the Secret Service's name.
pid_t KeyringDaemonPid();

// Starts the keyring daemon again, unlocked with the keyring's password from
// scripts/with-keyring, as at the next log-in, and waits until it owns the Secret Service's name.
void RestartKeyringDaemon();

// A session bus of its own with nothing on it that could be activated: no Secret Service.
class BusWithoutSecretService {
  public:
    BusWithoutSecretService();
    BusWithoutSecretService(const BusWithoutSecretService&) = delete;
    BusWithoutSecretService& operator=(const BusWithoutSecretService&) = delete;
    ~BusWithoutSecretService();
    // The value for DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return address_; }
    // Stops the bus daemon (SIGSTOP), as a bus that stalls: connections are accepted, nothing
    // is answered.
    void Stall();

  private:
    TempDir dir_;
    pid_t pid_ = -1;
    std::string address_;
};

// Each test starts with no password entry in the session's keyring and ends with the keyring
// unlocked, whatever it did in between, so that the tests may also share one keyring.
class KeyringTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void Lock();

    std::unique_ptr<SecretStore> store_ = MakePlatformSecretStore(kTestService);

  private:
    bool locked_ = false;
};

}  // namespace tolvex::settings::testing
