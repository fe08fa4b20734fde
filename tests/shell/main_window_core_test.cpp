// What the main window's handlers decide, without a toolkit: where an update's outcome goes,
// and the values the window loads and stores through its setup.
#include "main_window_core.h"

#include <gtest/gtest.h>

#include <functional>

#include "memory_secret_store.h"
#include "test_files.h"

namespace tolvex::shell {
namespace {

using update::OutcomeKind;

TEST(EffectOf, SendsEachOutcomeWhereItBelongs) {
    const UpdateEffect warning = EffectOf({OutcomeKind::ShowWarning, "密碼空白", std::nullopt});
    EXPECT_EQ(warning.warningText, "密碼空白");
    EXPECT_EQ(warning.statusText, std::nullopt);
    EXPECT_EQ(warning.memoText, std::nullopt) << "no exchange, so Memo1 keeps its text";

    const UpdateEffect status = EffectOf({OutcomeKind::ShowStatus, "帳號密碼錯誤", "<html>"});
    EXPECT_EQ(status.statusText, "帳號密碼錯誤");
    EXPECT_EQ(status.memoText, "<html>");
    EXPECT_EQ(status.warningText, std::nullopt);

    const UpdateEffect keep = EffectOf({OutcomeKind::KeepStatus, "", "<html>"});
    EXPECT_EQ(keep.statusText, std::nullopt);
    EXPECT_EQ(keep.memoText, "<html>");
    EXPECT_EQ(keep.warningText, std::nullopt);
}

TEST(TickRunsUpdate, NotWhileAMessageDialogIsOpen) {
    EXPECT_TRUE(MainWindowCore::TickRunsUpdate(false));
    EXPECT_FALSE(MainWindowCore::TickRunsUpdate(true));
}

class MainWindowCoreTest : public ::testing::Test {
  protected:
    MainWindowCore Core() {
        ShellSetup setup;
        setup.executablePath = dir_ / "tolvex-client";
        setup.secretStore = std::make_unique<testsupport::MemorySecretStore>(store_);
        setup.parentDomain = "parent.example";
        setup.exchange = {"service.example", 8080};
        return MainWindowCore(std::move(setup));
    }

    settings::testing::TempDir dir_;
    testsupport::MemorySecretStore store_;
};

TEST_F(MainWindowCoreTest, TakesItsTextsFromTheSetup) {
    const MainWindowCore core = Core();
    EXPECT_EQ(core.ParentDomain(), "parent.example");
    EXPECT_EQ(core.LinkCaption(), "註冊一個帳號 parent.example");
    EXPECT_EQ(core.RegistrationPage(), "http://service.example:8080/register.php");
    EXPECT_EQ(core.AutoUpdateInterval(), kAutoUpdateInterval);
}

TEST_F(MainWindowCoreTest, StoresThroughTheSetupsSecretStore) {
    EXPECT_EQ(Core().LoadSettings().maindomain, "parent.example");
    Core().SaveSettings({"host", "typed.example", "me", "secret", true});
    EXPECT_EQ(store_.Lookup().password, "secret");
    const settings::StoredSettings loaded = Core().LoadSettings();
    EXPECT_EQ(loaded.userdomain, "host");
    EXPECT_EQ(loaded.maindomain, "typed.example");
    EXPECT_EQ(loaded.account, "me");
    EXPECT_EQ(loaded.pass, "secret");
    EXPECT_TRUE(loaded.autoupdate);
}

// A password that the store could not give at loading is stored only once the user has typed
// another one: an unchanged field, empty or not, must not replace or delete it.
TEST_F(MainWindowCoreTest, LeavesAnUnreadPasswordAloneUntilTheFieldChanges) {
    store_.Store("stored");
    store_.SetLocked(true);
    MainWindowCore core = Core();
    settings::StoredSettings loaded = core.LoadSettings();
    EXPECT_EQ(loaded.pass, "");
    EXPECT_NO_THROW(core.SaveSettings(loaded));
    loaded.pass = "typed";
    EXPECT_THROW(core.SaveSettings(loaded), settings::SettingsFailure)
        << "a new password is stored";
    store_.SetLocked(false);
    EXPECT_EQ(store_.Lookup().password, "stored");
}

// A file that could not be read at start (here a directory stands in its place, which fails on
// every platform) and is readable again by the close: only what the user typed is stored.
struct FailedLoadCase {
    const char* name;
    std::function<void(settings::StoredSettings&)> type;  // what the user does to the fields
    std::string file;                                     // after the close
    std::string password;                                 // in the store after the close
};

void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.name; }

class AfterAFailedLoad : public MainWindowCoreTest,
                         public ::testing::WithParamInterface<FailedLoadCase> {};

constexpr char kStoredFile[] =
    "[tolvex]\r\nuserdomain=host\r\nmaindomain=other.example\r\naccount=me\r\n"
    "autoupdate=1\r\n";

TEST_P(AfterAFailedLoad, ClosingStoresOnlyWhatTheUserTyped) {
    store_.Store("stored");
    std::filesystem::create_directory(dir_ / "tolvex.ini");
    MainWindowCore core = Core();
    EXPECT_THROW(core.LoadSettings(), settings::SettingsFailure);
    std::filesystem::remove(dir_ / "tolvex.ini");
    settings::testing::WriteFile(dir_ / "tolvex.ini", kStoredFile);

    // The fields as the window built them.
    settings::StoredSettings fields{"", "parent.example", "", "", false};
    GetParam().type(fields);
    core.SaveSettings(fields);
    EXPECT_EQ(settings::testing::ReadFile(dir_ / "tolvex.ini"), GetParam().file);
    EXPECT_EQ(store_.Lookup().password, GetParam().password);
}

const FailedLoadCase kFailedLoadCases[] = {
    {"NothingTyped", [](auto&) {}, kStoredFile, "stored"},
    {"TypedAndUndone", [](auto& fields) { fields.account = fields.pass = ""; }, kStoredFile,
     "stored"},
    {"AccountTyped", [](auto& fields) { fields.account = "new"; },
     "[tolvex]\r\nuserdomain=host\r\nmaindomain=other.example\r\naccount=new\r\n"
     "autoupdate=1\r\n",
     "stored"},
    {"ParentDomainEmptiedAndBoxTicked",
     [](auto& fields) {
         fields.maindomain = "";
         fields.autoupdate = true;
     },
     "[tolvex]\r\nuserdomain=host\r\naccount=me\r\nautoupdate=1\r\n", "stored"},
    {"PasswordTyped", [](auto& fields) { fields.pass = "typed"; }, kStoredFile, "typed"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AfterAFailedLoad, ::testing::ValuesIn(kFailedLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::shell
