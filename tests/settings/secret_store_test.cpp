// The Secret Service store against the real gnome-keyring of scripts/with-keyring, checked
// against what libsecret's own secret-tool sees.
#include "secret_store.h"

#include <gtest/gtest.h>

#include "keyring.h"
#include "settings_failure.h"

namespace tolvex::settings {
namespace {

using testing::SecretToolEntryCount;
using testing::SecretToolLookup;
using Result = SecretLookup::Result;

class SecretServiceStore : public testing::KeyringTest {
  protected:
    // The password found, or the result's name.
    std::string Found() {
        const SecretLookup lookup = store_->Lookup();
        switch (lookup.result) {
            case Result::Found:
                return lookup.password;
            case Result::NoEntry:
                return "(no entry)";
            case Result::Unreadable:
                return "(unreadable)";
        }
        return "(?)";
    }
};

TEST_F(SecretServiceStore, StoresReplacesAndRemovesTheOneEntry) {
    EXPECT_EQ(Found(), "(no entry)");

    store_->Store("pässwörd 密碼");
    EXPECT_EQ(Found(), "pässwörd 密碼");
    EXPECT_EQ(SecretToolLookup(), "pässwörd 密碼");

    store_->Store("second");
    EXPECT_EQ(Found(), "second");
    EXPECT_EQ(SecretToolEntryCount(), 1);

    store_->Remove();
    EXPECT_EQ(Found(), "(no entry)");
    EXPECT_EQ(SecretToolLookup(), std::nullopt);
    EXPECT_NO_THROW(store_->Remove()) << "removing a missing entry is no failure";
}

TEST_F(SecretServiceStore, KeepsEveryByte) {
    const std::string password("  a\0b  ", 7);
    store_->Store(password);
    EXPECT_EQ(Found(), password);
}

TEST_F(SecretServiceStore, FindsTheEntryThatSecretToolStored) {
    testing::SecretToolStore("from the tool");
    EXPECT_EQ(Found(), "from the tool");
    store_->Remove();
    EXPECT_EQ(SecretToolEntryCount(), 0);
}

TEST_F(SecretServiceStore, EachServiceHasAnEntryOfItsOwn) {
    const auto other = MakePlatformSecretStore("other.example:8080");
    other->Store("other's");
    EXPECT_EQ(Found(), "(no entry)");
    store_->Store("mine");
    store_->Remove();
    EXPECT_EQ(other->Lookup().password, "other's") << "removing one service's entry kept the other";
    other->Remove();
}

TEST_F(SecretServiceStore, LockedEntryIsUnreadableNotMissingAndRefusesChanges) {
    store_->Store("old password");
    Lock();
    EXPECT_EQ(Found(), "(unreadable)");
    try {
        store_->Store("new password");
        ADD_FAILURE() << "storing into a locked collection succeeded";
    } catch (const SettingsFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "Unable to store the password in the secret store: Cannot create an item in "
                     "a locked collection");
    }
    try {
        store_->Remove();
        ADD_FAILURE() << "removing from a locked collection succeeded";
    } catch (const SettingsFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "Unable to remove the password from the secret store: the collection that "
                     "holds it is locked");
    }
    testing::UnlockDefaultCollection();
    EXPECT_EQ(Found(), "old password") << "the refused changes must change nothing";
}

// A Secret Service whose "default" alias names no collection, as on a desktop whose keyring has
// no login collection: storing says what to do, in the words of the desktop without a store,
// not in the service's technical text; the entry stays, and nothing else is lost.
TEST_F(SecretServiceStore, NoCollectionToStoreIntoGivesThePlainMessage) {
    testing::DeleteDefaultCollection();
    try {
        store_->Store("password");
        ADD_FAILURE() << "storing went through without a collection";
    } catch (const SettingsFailure& failure) {
        EXPECT_STREQ(failure.what(), kNoSecretStoreMessage);
    }
    EXPECT_EQ(Found(), "(no entry)");
    EXPECT_NO_THROW(store_->Remove());
    testing::CreateDefaultCollection();
    store_->Store("password");
    EXPECT_EQ(Found(), "password");
}

}  // namespace
}  // namespace tolvex::settings
