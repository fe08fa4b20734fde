// The Credential Manager store for real, in the test run's own Wine prefix (or the Windows
// user's credentials), checked against what CredReadW itself finds.
#include <windows.h>
// after windows.h, whose types it uses
#include <gtest/gtest.h>
#include <wincred.h>

#include "secret_store.h"
#include "settings.h"
#include "settings_failure.h"
#include "test_files.h"
#include "under_wine.h"

namespace tolvex::settings {
namespace {

// What the system holds under the store's entry for the service "tests.example", read without
// the store.
std::optional<std::string> SystemLookup() {
    CREDENTIALW* credential = nullptr;
    if (!::CredReadW(L"tolvex/pass/tests.example", CRED_TYPE_GENERIC, 0, &credential)) {
        return std::nullopt;
    }
    std::string blob(reinterpret_cast<const char*>(credential->CredentialBlob),
                     credential->CredentialBlobSize);
    ::CredFree(credential);
    return blob;
}

// How the system keeps that entry: for this machine alone, or roaming with the user.
DWORD SystemPersistence() {
    CREDENTIALW* credential = nullptr;
    if (!::CredReadW(L"tolvex/pass/tests.example", CRED_TYPE_GENERIC, 0, &credential)) return 0;
    const DWORD persist = credential->Persist;
    ::CredFree(credential);
    return persist;
}

// Every test starts and ends with no entry, as the program's user would.
class CredentialManagerStore : public ::testing::Test {
  protected:
    void SetUp() override { store_->Remove(); }
    void TearDown() override { store_->Remove(); }
    // The password found, or nothing when the store reads as having no entry.
    std::optional<std::string> Found() {
        const SecretLookup lookup = store_->Lookup();
        if (lookup.result == SecretLookup::Result::NoEntry) return std::nullopt;
        EXPECT_EQ(lookup.result, SecretLookup::Result::Found);
        return lookup.password;
    }
    std::unique_ptr<SecretStore> store_ = MakePlatformSecretStore("tests.example");
};

TEST_F(CredentialManagerStore, StoresReplacesAndRemovesTheOneEntry) {
    EXPECT_EQ(Found(), std::nullopt);

    store_->Store("pässwörd 密碼");
    EXPECT_EQ(Found(), "pässwörd 密碼");
    EXPECT_EQ(SystemLookup(), "pässwörd 密碼");
    EXPECT_EQ(SystemPersistence(), static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE))
        << "the password would roam to the user's other machines";

    store_->Store("second");
    EXPECT_EQ(SystemLookup(), "second");

    store_->Remove();
    EXPECT_EQ(Found(), std::nullopt);
    EXPECT_EQ(SystemLookup(), std::nullopt);
    EXPECT_NO_THROW(store_->Remove()) << "removing a missing entry is no failure";
}

TEST_F(CredentialManagerStore, EachServiceHasAnEntryOfItsOwn) {
    const auto other = MakePlatformSecretStore("other.example:8080");
    other->Store("other's");
    EXPECT_EQ(Found(), std::nullopt);
    store_->Store("mine");
    store_->Remove();
    EXPECT_EQ(other->Lookup().password, "other's");
    other->Remove();
}

TEST_F(CredentialManagerStore, KeepsEveryByte) {
    const std::string password("  a\0b  ", 7);
    store_->Store(password);
    EXPECT_EQ(Found(), password);
}

TEST_F(CredentialManagerStore, SaveMovesThePasswordOutOfTheFile) {
    testing::TempDir dir;
    testing::WriteFile(dir / "tolvex.ini", "[tolvex]\r\naccount=me\r\npass=from file\r\n");
    const auto exe = dir / "tolvex-client.exe";
    StoredSettings values = LoadSettings(exe, "tolvex.example", *store_);
    EXPECT_EQ(values.pass.loaded, "from file");
    SaveSettings(exe, values, *store_);
    EXPECT_EQ(SystemLookup(), "from file");
    EXPECT_EQ(testing::ReadFile(dir / "tolvex.ini"),
              "[tolvex]\r\naccount=me\r\nmaindomain=tolvex.example\r\nautoupdate=0\r\n");

    values.pass.changed = "";
    SaveSettings(exe, values, *store_);
    EXPECT_EQ(SystemLookup(), std::nullopt);
}

// Wine keeps the credentials under this key of the user's registry, and CredReadW fails with
// ERROR_NO_SUCH_LOGON_SESSION, as Windows does without a logon session, when it cannot open it.
// While it lives, the key is a link to a key that does not exist.
class UnopenableCredentialKey {
  public:
    UnopenableCredentialKey() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kPath);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kPath);
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr,
                              REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS, nullptr,
                              &link_, nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot make the link key");
        }
        constexpr wchar_t kTarget[] = L"\\Registry\\Nowhere\\Credential Manager";
        if (::RegSetValueExW(link_, L"SymbolicLinkValue", 0, REG_LINK,
                             reinterpret_cast<const BYTE*>(kTarget),
                             sizeof kTarget - sizeof kTarget[0]) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot point the link key nowhere");
        }
    }
    ~UnopenableCredentialKey() {
        ::RegDeleteKeyW(link_, L"");
        ::RegCloseKey(link_);
    }
    UnopenableCredentialKey(const UnopenableCredentialKey&) = delete;
    UnopenableCredentialKey& operator=(const UnopenableCredentialKey&) = delete;

  private:
    static constexpr const wchar_t* kPath = L"Software\\Wine\\Credential Manager";
    HKEY link_ = nullptr;
};

// A Credential Manager that cannot be read may still hold the password: the next save must
// leave it alone rather than take it for none.
TEST_F(CredentialManagerStore, AStoreThatCannotBeReadIsUnreadable) {
    if (!testsupport::RunsUnderWine()) GTEST_SKIP() << "only Wine's store can be made unreadable";
    const UnopenableCredentialKey unopenable;
    CREDENTIALW* credential = nullptr;
    ASSERT_FALSE(::CredReadW(L"tolvex/pass/tests.example", CRED_TYPE_GENERIC, 0, &credential));
    ASSERT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_LOGON_SESSION));
    EXPECT_EQ(store_->Lookup().result, SecretLookup::Result::Unreadable);
}

}  // namespace
}  // namespace tolvex::settings
