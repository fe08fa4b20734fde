// LoadSettings and SaveSettings with the real file system and the real keyring of
// scripts/with-keyring; the unreachable store through a probe process with another bus.
#include "settings.h"

#include <gtest/gtest.h>

#include "child_process.h"
#include "keyring.h"
#include "test_files.h"
#include "whole_file_parts.h"

namespace tolvex::settings {
namespace {

using testing::ReadFile;
using testing::SecretToolLookup;
using testing::WriteFile;

constexpr const char* kParentDomain = "tolvex.example";

// Values as a load of them gives them, each written back by a save.
StoredSettings Values(std::string userdomain, std::string maindomain, std::string account,
                      std::string pass, bool autoupdate) {
    StoredSettings values;
    values.Text("userdomain").loaded = std::move(userdomain);
    values.Text("maindomain").loaded = std::move(maindomain);
    values.Text("account").loaded = std::move(account);
    values.pass.loaded = std::move(pass);
    values.autoupdate.loaded = autoupdate;
    return values;
}

class Settings : public testing::KeyringTest {
  protected:
    StoredSettings Load() { return LoadSettings(exe_, kParentDomain, *store_); }
    void Save(StoredSettings values) { SaveSettings(exe_, values, *store_); }

    testing::TempDir dir_;
    std::filesystem::path exe_ = dir_ / "tolvex-client";
    std::filesystem::path ini_ = dir_ / "tolvex.ini";
};

TEST_F(Settings, NoFileGivesTheAbsentValuesAndCreatesNothing) {
    const StoredSettings values = Load();
    EXPECT_EQ(values.Text("userdomain").loaded, "");
    EXPECT_EQ(values.Text("maindomain").loaded, kParentDomain);
    EXPECT_EQ(values.Text("account").loaded, "");
    EXPECT_EQ(values.pass.loaded, "");
    EXPECT_FALSE(values.autoupdate.loaded);
    EXPECT_EQ(testing::ListDirectory(dir_.Path()), "");
}

TEST_F(Settings, ReadsValuesAsTheReaderDeliversThem) {
    WriteFile(ini_, "[TOLVEX]\r\nUserDomain = my host \r\nmaindomain=\r\naccount='a=b'\r\n");
    const StoredSettings values = Load();
    EXPECT_EQ(values.Text("userdomain").loaded, "my host");
    EXPECT_EQ(values.Text("maindomain").loaded, "") << "a present empty key is no absent key";
    EXPECT_EQ(values.Text("account").loaded, "a=b");
}

TEST_F(Settings, FlagIsOffOnlyForExactlyZero) {
    const std::pair<std::string, bool> cases[] = {
        {"autoupdate=1", true},      {"autoupdate=yes", true},  {"autoupdate=00", true},
        {"autoupdate=", true},       {"autoupdate=0", false},   {"autoupdate = 0 ", false},
        {"autoupdate=\"0\"", false}, {"autoupdate='0'", false}, {"other=1", false},
    };
    for (const auto& [line, on] : cases) {
        WriteFile(ini_, "[tolvex]\r\n" + line + "\r\n");
        EXPECT_EQ(Load().autoupdate.loaded, on) << line;
    }
}

TEST_F(Settings, SaveFromNothingWritesTheFixedLayout) {
    const std::pair<StoredSettings, std::string> cases[] = {
        {Values("host", "tolvex.example", "me", "", true),
         "[tolvex]\r\nuserdomain=host\r\nmaindomain=tolvex.example\r\naccount=me\r\n"
         "autoupdate=1\r\n"},
        {Values("", "tolvex.example", "", "", false),
         "[tolvex]\r\nmaindomain=tolvex.example\r\nautoupdate=0\r\n"},
        {Values("", "", "", "", false), "[tolvex]\r\nautoupdate=0\r\n"},
    };
    for (const auto& [values, text] : cases) {
        std::filesystem::remove(ini_);
        Save(values);
        EXPECT_EQ(ReadFile(ini_), text);
    }
}

TEST_F(Settings, SaveUpdatesInPlaceAndMovesThePasswordToTheStore) {
    WriteFile(ini_,
              ";settings\n[other]\nx = 1\n\n\n[Tolvex]\n; mine\nAccount=old\nPass=file secret\n"
              "autoupdate=1\nextra=kept\nPASS=second secret\n");
    EXPECT_EQ(Load().pass.loaded, "file secret") << "the store is empty, so the file's key serves";

    Save(Values("host", "tolvex.example", "new", "file secret", false));
    EXPECT_EQ(ReadFile(ini_),
              ";settings\r\n[other]\r\nx=1\r\n\r\n[Tolvex]\r\n; mine\r\nAccount=new\r\n"
              "autoupdate=0\r\nextra=kept\r\nuserdomain=host\r\nmaindomain=tolvex.example\r\n");
    EXPECT_EQ(SecretToolLookup(), "file secret");
    EXPECT_EQ(Load().pass.loaded, "file secret");
}

TEST_F(Settings, StoreWinsOverTheFileAndAnEmptyPasswordDeletesTheEntry) {
    WriteFile(ini_, "[tolvex]\r\npass=from file\r\n");
    store_->Store("from store");
    EXPECT_EQ(Load().pass.loaded, "from store");

    StoredSettings loaded = Load();
    loaded.pass.changed = "";
    Save(loaded);
    EXPECT_EQ(SecretToolLookup(), std::nullopt);
    EXPECT_EQ(Load().pass.loaded, "");
}

// A store may hide an entry from the search at loading (a locked KeePassXC database whose
// unlock was dismissed answers with no items): the entry that appears here after the load
// stands for it. The field came up empty, so closing with it empty deletes nothing.
TEST_F(Settings, AnEmptyPasswordDeletesOnlyAnEntryThatLoadingFound) {
    WriteFile(ini_, "[tolvex]\r\npass=\r\n");
    StoredSettings loaded = Load();
    EXPECT_FALSE(loaded.passFromStore);
    testing::SecretToolStore("hidden at loading");
    Save(loaded);
    EXPECT_EQ(SecretToolLookup(), "hidden at loading");
    EXPECT_EQ(ReadFile(ini_), "[tolvex]\r\nmaindomain=tolvex.example\r\nautoupdate=0\r\n");

    // A password stored by an earlier save of the same values is one the user saw.
    loaded.pass.changed = "typed";
    SaveSettings(exe_, loaded, *store_);
    loaded.pass.changed = "";
    SaveSettings(exe_, loaded, *store_);
    EXPECT_EQ(SecretToolLookup(), std::nullopt);
}

// The keys that loading could not read are left as the file holds them until they are changed.
TEST_F(Settings, UnreadKeysAreLeftAsTheFileHoldsThem) {
    const std::string text =
        "[tolvex]\r\nuserdomain=old\r\nmaindomain=old.example\r\naccount=old\r\n"
        "pass=file secret\r\nautoupdate=1\r\n";
    WriteFile(ini_, text);
    StoredSettings unread;
    for (auto& value : unread.texts) value.unread = true;
    unread.pass.unread = unread.autoupdate.unread = true;
    Save(unread);
    EXPECT_EQ(ReadFile(ini_), text);

    unread.Text("account").changed = "new";
    Save(unread);
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\nuserdomain=old\r\nmaindomain=old.example\r\naccount=new\r\n"
              "pass=file secret\r\nautoupdate=1\r\n");
}

// A foreign file of 16 MiB beside our keys loads, saves and loads again; a save that would grow a
// file past what a read takes is refused before it writes, and the file loads as it was.
TEST_F(Settings, WhatASaveWritesLoadsAgain) {
    const auto fileOf = [](std::size_t size) {
        const std::string ours = "\r\n[tolvex]\r\naccount=old\r\n";
        std::string text = "[bulk]\r\n";
        const std::string line = "key=" + std::string(1018, 'v') + "\r\n";
        while (text.size() + 2 * line.size() + ours.size() <= size) text += line;
        text += "key=" + std::string(size - text.size() - ours.size() - 6, 'v') + "\r\n";
        return text + ours;
    };
    const StoredSettings typed = Values("host", "tolvex.example", "new", "", true);

    WriteFile(ini_, fileOf(16u << 20));
    ASSERT_EQ(Load().Text("account").loaded, "old");
    Save(typed);
    const StoredSettings saved = Load();
    EXPECT_EQ(saved.Text("userdomain").loaded, "host");
    EXPECT_EQ(saved.Text("account").loaded, "new");

    const std::string full = fileOf(kMaxSettingsFileSize);
    ASSERT_EQ(full.size(), kMaxSettingsFileSize);
    WriteFile(ini_, full);
    try {
        Save(typed);
        ADD_FAILURE() << "the save went through";
    } catch (const SettingsFailure& failure) {
        EXPECT_STREQ(failure.what(), ("Unable to create file \"" + ini_.string() + "\"").c_str());
    }
    EXPECT_TRUE(ReadFile(ini_) == full);
    EXPECT_EQ(Load().Text("account").loaded, "old");
}

// No text of a field adds a section or a key to the file, nor moves one out of its section.
TEST_F(Settings, LineBreaksInAFieldWriteNothingAfterThem) {
    WriteFile(ini_, "[tolvex]\r\n\r\n[other]\r\nk1=kept\r\n");
    Save(Values("host\r\nk1=x", "tolvex.example", "evil\n[other]\nk1=overwritten", "", true));
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\nuserdomain=host\r\nmaindomain=tolvex.example\r\naccount=evil\r\n"
              "autoupdate=1\r\n\r\n[other]\r\nk1=kept\r\n");
}

TEST_F(Settings, EmptiedFieldsComeBackWithTheirAbsentValues) {
    Save(Values("host", "other.example", "me", "pw", true));
    Save(Values("", "", "", "pw", true));
    const StoredSettings values = Load();
    EXPECT_EQ(values.Text("userdomain").loaded, "");
    EXPECT_EQ(values.Text("maindomain").loaded, kParentDomain);
    EXPECT_EQ(values.Text("account").loaded, "");
}

// A locked entry is not a missing one: the password the user never saw survives every save that
// does not change the field, and is there again once the keyring is unlocked.
TEST_F(Settings, LockedEntryIsLeftAloneUntilThePasswordIsChanged) {
    store_->Store("stored secret");
    WriteFile(ini_, "[tolvex]\r\nuserdomain=old\r\npass=file secret\r\nautoupdate=0\r\n");
    Lock();
    StoredSettings loaded = Load();
    EXPECT_EQ(loaded.pass.loaded, "file secret")
        << "the file's key serves while the store is locked";
    EXPECT_TRUE(loaded.pass.unread);

    loaded.Text("userdomain").changed = "host";
    Save(loaded);
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\nuserdomain=host\r\npass=file secret\r\nautoupdate=0\r\n"
              "maindomain=tolvex.example\r\n");

    try {
        Save(Values("host", "tolvex.example", "me", "new secret", true));
        ADD_FAILURE() << "the save went past a locked store";
    } catch (const SettingsFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "Unable to store the password in the secret store: Cannot create an item in "
                     "a locked collection");
    }
    // Every key of the file is written all the same; the pass key stays while the store has not
    // taken the password.
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\nuserdomain=host\r\npass=file secret\r\nautoupdate=1\r\n"
              "maindomain=tolvex.example\r\naccount=me\r\n");

    testing::UnlockDefaultCollection();
    loaded = Load();
    EXPECT_EQ(loaded.pass.loaded, "stored secret");
    EXPECT_FALSE(loaded.pass.unread);
}

enum class Session { NoBus, BusWithoutSecretService, StalledBus };

// With no session bus, a bus without a Secret Service, or a bus that stalls (its daemon stopped,
// so that every call hangs), loading falls back to the file; a save that keeps the unread
// password or has none to keep goes through, one with a typed password stops at its password
// step saying that this desktop has no secret store. Each ends, the stalled bus's within the
// bounded wait's seconds.
class UnreachableStore : public ::testing::TestWithParam<Session> {
  protected:
    testing::ProcessResult Probe(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {SETTINGS_PROBE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> environment = testing::BaseEnvironment();
        if (bus_) environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_->Address());
        return testing::RunProcess(argv, environment);
    }

    void SetUp() override {
        if (GetParam() == Session::StalledBus) bus_->Stall();
    }

    std::unique_ptr<testing::BusWithoutSecretService> bus_ =
        GetParam() != Session::NoBus ? std::make_unique<testing::BusWithoutSecretService>()
                                     : nullptr;
    testing::TempDir dir_;
    std::string exe_ = (dir_ / "tolvex-client").string();
    std::filesystem::path ini_ = dir_ / "tolvex.ini";
};

TEST_P(UnreachableStore, LoadTakesThePasswordFromTheFileAndKeepsTheStoredOne) {
    WriteFile(ini_, "[tolvex]\r\npass=file secret\r\n");
    const testing::ProcessResult result = Probe({"load", exe_, kParentDomain});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("\npass=file secret\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\npassUnread=1\n"), std::string::npos) << result.output;
}

TEST_P(UnreachableStore, SaveGoesThroughUnlessAPasswordWouldBeLost) {
    WriteFile(ini_, "[tolvex]\r\npass=file secret\r\nautoupdate=0\r\n");
    testing::ProcessResult result =
        Probe({"save", exe_, "host", kParentDomain, "me", "file secret", "1", "keep"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\npass=file secret\r\nautoupdate=1\r\nuserdomain=host\r\n"
              "maindomain=tolvex.example\r\naccount=me\r\n");

    result = Probe({"save", exe_, "host2", kParentDomain, "me", "new secret", "0"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, std::string(kNoSecretStoreMessage) + "\n");
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\npass=file secret\r\nautoupdate=0\r\nuserdomain=host2\r\n"
              "maindomain=tolvex.example\r\naccount=me\r\n")
        << "the typed password must not land in the file, and every other key is written";

    // Emptied by the user: nothing to keep, so the file's copy goes and closing works.
    result = Probe({"save", exe_, "host", kParentDomain, "me", "", "0"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\nautoupdate=0\r\nuserdomain=host\r\nmaindomain=tolvex.example\r\n"
              "account=me\r\n");
}

INSTANTIATE_TEST_SUITE_P(Sessions, UnreachableStore,
                         ::testing::Values(Session::NoBus, Session::BusWithoutSecretService,
                                           Session::StalledBus),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Session::NoBus:
                                     return "NoBus";
                                 case Session::BusWithoutSecretService:
                                     return "BusWithoutSecretService";
                                 case Session::StalledBus:
                                     return "StalledBus";
                             }
                             return "";
                         });

}  // namespace
}  // namespace tolvex::settings
