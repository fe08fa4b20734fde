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

class SecretServiceStore : public testing::KeyringTest {};

TEST_F(SecretServiceStore, StoresReplacesAndRemovesTheOneEntry) {
    EXPECT_EQ(store_->Lookup(), std::nullopt);

    store_->Store("pässwörd 密碼");
    EXPECT_EQ(store_->Lookup(), "pässwörd 密碼");
    EXPECT_EQ(SecretToolLookup(), "pässwörd 密碼");

    store_->Store("second");
    EXPECT_EQ(store_->Lookup(), "second");
    EXPECT_EQ(SecretToolEntryCount(), 1);

    store_->Remove();
    EXPECT_EQ(store_->Lookup(), std::nullopt);
    EXPECT_EQ(SecretToolLookup(), std::nullopt);
    EXPECT_NO_THROW(store_->Remove()) << "removing a missing entry is no failure";
}

TEST_F(SecretServiceStore, KeepsEveryByte) {
    const std::string password("  a\0b  ", 7);
    store_->Store(password);
    EXPECT_EQ(store_->Lookup(), password);
}

TEST_F(SecretServiceStore, FindsTheEntryThatSecretToolStored) {
    testing::SecretToolStore("from the tool");
    EXPECT_EQ(store_->Lookup(), "from the tool");
    store_->Remove();
    EXPECT_EQ(SecretToolEntryCount(), 0);
}

TEST_F(SecretServiceStore, LockedCollectionReadsAsEmptyAndRefusesChanges) {
    store_->Store("old password");
    Lock();
    EXPECT_EQ(store_->Lookup(), std::nullopt);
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
    EXPECT_EQ(store_->Lookup(), "old password") << "the refused changes must change nothing";
}

}  // namespace
}  // namespace tolvex::settings
