// The main window's behaviour with a fake view in place of a toolkit: the sequences of its
// handlers, the timer's rules, the dialogs and the window's showing and hiding. The fake records
// every primitive the presenter calls, in order, so each test reads as the sequence it expects.
#include "main_window_presenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "memory_secret_store.h"
#include "scripted_http_server.h"
#include "test_files.h"

namespace tolvex::shell {
namespace {

using settings::testing::TempDir;
using testsupport::ConnectionScript;
using testsupport::MemorySecretStore;
using testsupport::ScriptedHttpServer;

// Follows the failure's own message and a full stop, which the tests add themselves when they
// build the expected text.
constexpr char kFailureEnd[] =
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

// The toolkit's part, faked: its state and a log of the calls that change it.
class FakeView : public MainWindowView {
  public:
    std::map<std::string, std::string, std::less<>> fields;
    bool checked = false;
    std::string memo, status;
    bool timerRefuses = false;  // as a platform with no timer left
    bool visible = false, minimized = false, iconShown = false, aboutOpen = false;
    std::vector<MessageDialog> dialogs;
    std::vector<DialogOwner> owners;
    std::vector<DialogButton> answers;  // taken in turn; OK once they run out
    std::function<void()> whileDialogOpen;
    std::function<void()> onClose;
    std::vector<std::string> log;
    std::optional<int> quitCode, killCode;
    // As a toolkit's control, which holds Unicode text: a byte that is no UTF-8 becomes U+FFFD.
    bool holdsUnicodeOnly = false;
    bool aboutRefused = false;  // as a system that refuses a window

    std::optional<FormSetup> form;

    void SetUpForm(const FormSetup& setup) override {
        form = setup;
        log.push_back("set up form");
    }
    std::string FieldText(std::string_view control) const override {
        const auto found = fields.find(control);
        return found == fields.end() ? std::string() : found->second;
    }
    void SetFieldText(std::string_view control, const std::string& text) override {
        std::string& held = fields[std::string(control)];
        held.clear();
        for (const char c : text) {
            if (holdsUnicodeOnly && static_cast<unsigned char>(c) >= 0x80) {
                held += "\uFFFD";
            } else {
                held += c;
            }
        }
        log.push_back("field " + std::string(control));
    }
    bool AutoUpdateChecked() const override { return checked; }
    void SetAutoUpdateChecked(bool on) override {
        checked = on;
        log.push_back(on ? "tick box" : "untick box");
    }
    void SetMemoText(std::string text) override { memo = std::move(text); }
    void SetStatusText(const std::string& text) override { status = text; }
    bool StartTimer() override {
        log.push_back("start timer");
        return !timerRefuses;
    }
    void StopTimer() override { log.push_back("stop timer"); }
    bool Visible() const override { return visible; }
    bool Minimized() const override { return minimized; }
    void ShowCentred() override {
        visible = true;
        minimized = false;
        log.push_back("show centred");
    }
    void BringToFront() override { log.push_back("bring to front"); }
    void HideMinimized() override {
        visible = false;
        minimized = false;
        log.push_back("hide");
    }
    void ShowTrayIcon(const std::string& tooltip) override { log.push_back("tray " + tooltip); }
    bool IconShown() const override { return iconShown; }
    DialogButton Ask(const MessageDialog& dialog, DialogOwner owner) override {
        dialogs.push_back(dialog);
        owners.push_back(owner);
        log.push_back("dialog " + dialog.text);
        if (whileDialogOpen) whileDialogOpen();
        if (answers.empty()) return DialogButton::Ok;
        const DialogButton answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void OpenUrl(const std::string& url) override { log.push_back("open " + url); }
    void ShowAboutModal() override {
        if (aboutRefused) throw std::runtime_error("Unable to create a window");
        aboutOpen = true;
        log.push_back("about");
    }
    bool AboutOpen() const override { return aboutOpen; }
    void CloseAbout() override {
        aboutOpen = false;
        log.push_back("close about");
    }
    // As the toolkit would, with its close event.
    void RequestClose() override {
        log.push_back("close");
        onClose();
    }
    void Quit(int exitCode) override {
        quitCode = exitCode;
        log.push_back("quit");
    }
    void Kill(int exitCode) override {
        killCode = exitCode;
        log.push_back("kill");
    }
};

class PresenterTest : public ::testing::Test {
  protected:
    // A presenter whose settings file lies in the test's directory, or in folder inside it.
    // Its secret store shares store_'s entry unless another is given.
    MainWindowPresenter& Presenter(const std::string& folder = "",
                                   std::span<const TextField> fields = kTextFields,
                                   std::unique_ptr<settings::SecretStore> secretStore = nullptr) {
        ShellSetup setup;
        setup.executablePath =
            folder.empty() ? dir_ / "tolvex-client" : dir_ / folder / "tolvex-client";
        setup.secretStore =
            secretStore ? std::move(secretStore) : std::make_unique<MemorySecretStore>(store_);
        setup.parentDomain = "parent.example";
        setup.exchange = {"127.0.0.1", server_.Port()};
        setup.clock = [] { return update::LocalDateTime{2026, 12, 22, 5, 7}; };
        presenter_ = std::make_unique<MainWindowPresenter>(view_, std::move(setup), fields);
        view_.onClose = [this] { presenter_->CloseQuery(); };
        return *presenter_;
    }
    // Filled so that an update gets past the input check.
    void FillFields() {
        view_.fields = {{"ed_userdomain", "host"},
                        {"cb_maindomain", "parent.example"},
                        {"ed_account", "me"},
                        {"ed_pass", "secret"}};
    }
    std::string Ini() { return settings::testing::ReadFile(dir_ / "tolvex.ini"); }

    TempDir dir_;
    MemorySecretStore store_;
    ScriptedHttpServer server_;
    FakeView view_;
    // Declared after view_ and therefore destroyed first, so the view it was given outlives it.
    std::unique_ptr<MainWindowPresenter> presenter_;
};

// A warning goes to the dialog alone, a status goes to the status line with the reply in the memo,
// and KeepStatus passes on the reply alone.
TEST(EffectOf, SendsEachOutcomeWhereItBelongs) {
    using update::OutcomeKind;
    const UpdateEffect warning = EffectOf({OutcomeKind::ShowWarning, "密碼空白", std::nullopt});
    EXPECT_EQ(warning.warningText, "密碼空白");
    EXPECT_EQ(warning.statusText, std::nullopt);
    EXPECT_EQ(warning.memoText, std::nullopt) << "no exchange, so Memo1 keeps its text";

    const UpdateEffect status = EffectOf({OutcomeKind::ShowStatus, "帳號密碼錯誤", "<html>"});
    EXPECT_EQ(status.statusText, "帳號密碼錯誤");
    EXPECT_EQ(status.memoText, "<html>");
    EXPECT_EQ(status.warningText, std::nullopt);

    const UpdateEffect keep = EffectOf({OutcomeKind::KeepStatus, "", "<html>"});
    // The outcome's text is empty here, yet the effect must hold nullopt and not an empty string,
    // which would blank the status line.
    EXPECT_EQ(keep.statusText, std::nullopt);
    EXPECT_EQ(keep.memoText, "<html>");
    EXPECT_EQ(keep.warningText, std::nullopt);
}

TEST_F(PresenterTest, TakesItsTextsFromTheSetup) {
    EXPECT_EQ(Presenter().AutoUpdateInterval(), kAutoUpdateInterval);
    Presenter().MenuItem2Click();
    Presenter().StaticText6Click();
    const std::string open =
        "open http://127.0.0.1:" + std::to_string(server_.Port()) + "/register.php";
    EXPECT_EQ(view_.log, (std::vector<std::string>{open, open}));
}

TEST_F(PresenterTest, FormCreateSetsTheFormUpFirst) {
    Presenter().FormCreate();
    ASSERT_EQ(view_.log.front(), "set up form");
    EXPECT_EQ(view_.form->parentDomain, "parent.example");
    EXPECT_EQ(view_.form->linkCaption, "註冊一個帳號 parent.example");
    EXPECT_EQ(view_.form->fields, (std::vector<std::string_view>{"ed_userdomain", "cb_maindomain",
                                                                 "ed_account", "ed_pass"}));
    EXPECT_EQ(view_.form->initialFocus, "ed_userdomain");
}

TEST_F(PresenterTest, FormCreateLoadsThenSwitchesTheTimerThenShowsTheIcon) {
    settings::testing::WriteFile(dir_ / "tolvex.ini",
                                 "[tolvex]\r\nuserdomain=host\r\naccount=me\r\nautoupdate=1\r\n");
    store_.Store("secret");
    Presenter().FormCreate();
    EXPECT_EQ(view_.log,
              (std::vector<std::string>{"set up form", "field ed_userdomain", "field cb_maindomain",
                                        "field ed_account", "field ed_pass", "tick box",
                                        "start timer", "tray Tolvex Client"}));
    EXPECT_EQ(view_.fields["cb_maindomain"], "parent.example");
    EXPECT_EQ(view_.fields["ed_pass"], "secret");
    EXPECT_TRUE(presenter_->TimerOn());
}

TEST_F(PresenterTest, AFailedLoadLeavesTheFieldsAndTheTimerOff) {
    // The settings file is a folder: it cannot be opened. (A missing file would switch the timer
    // on.)
    std::filesystem::create_directory(dir_ / "tolvex.ini");
    Presenter().FormCreate();
    ASSERT_EQ(view_.dialogs.size(), 1u);
    EXPECT_EQ(view_.log[1].rfind("dialog Unable to open file", 0), 0u) << view_.log[1];
    EXPECT_EQ(std::vector<std::string>(view_.log.begin() + 2, view_.log.end()),
              (std::vector<std::string>{"untick box", "tray Tolvex Client"}));
    EXPECT_FALSE(presenter_->TimerOn());
}

TEST_F(PresenterTest, FormCloseStoresTheFieldsAndEndsTheLoop) {
    FillFields();
    view_.checked = true;
    EXPECT_TRUE(Presenter().CloseQuery());
    // No load came before and no file existed, so the whole layout is written new. The password is
    // absent from it because it goes to the store.
    EXPECT_EQ(Ini(),
              "[tolvex]\r\nuserdomain=host\r\nmaindomain=parent.example\r\naccount=me\r\n"
              "autoupdate=1\r\n");
    EXPECT_EQ(store_.Lookup().password, "secret");
    // There is no "close" entry, as CloseQuery was called directly and not through RequestClose.
    EXPECT_EQ(view_.log, (std::vector<std::string>{"quit"}));
    EXPECT_EQ(view_.quitCode, 0);
}

TEST_F(PresenterTest, AnAboutWindowThatCannotBeMadeIsAFailure) {
    view_.aboutRefused = true;
    Presenter().MenuItem3Click();
    EXPECT_EQ(
        view_.log,
        (std::vector<std::string>{std::string("dialog Unable to create a window.") + kFailureEnd}));
}

TEST_F(PresenterTest, CloseWithTheAboutWindowOpenClosesItFirst) {
    // The fake returns from the About dialog at once and leaves it open. MenuItem5Click then asks
    // the view to close, which comes back through onClose into CloseQuery; that closes the About
    // window before it quits.
    Presenter().MenuItem3Click();
    Presenter().MenuItem5Click();
    EXPECT_EQ(view_.log, (std::vector<std::string>{"about", "close", "close about", "quit"}));
}

TEST_F(PresenterTest, AFailedSaveRefusesTheClose) {
    view_.visible = true;
    // The folder does not exist, so the settings file cannot be created there and the save fails.
    EXPECT_FALSE(Presenter("missing").CloseQuery());
    ASSERT_EQ(view_.dialogs.size(), 1u);
    EXPECT_EQ(view_.dialogs[0].title, "Tolvex Client");
    EXPECT_EQ(view_.log.size(), 1u) << "no quit";
    EXPECT_FALSE(view_.quitCode);
    // Closing can be tried again.
    std::filesystem::create_directory(dir_ / "missing");
    // Uses presenter_ and not Presenter(), because the point is that the same presenter can close
    // after a refusal.
    EXPECT_TRUE(presenter_->CloseQuery());
    EXPECT_EQ(view_.quitCode, 0);
}

// A password the store could not give at loading is stored only once the user has typed another
// one: an unchanged field must not replace or delete it.
TEST_F(PresenterTest, LeavesAnUnreadPasswordAloneUntilTheFieldChanges) {
    store_.Store("stored");
    store_.SetLocked(true);
    // The store is locked and there is no settings file, so neither source has a password and the
    // field comes up empty.
    Presenter().FormCreate();
    EXPECT_EQ(view_.fields["ed_pass"], "");
    // FormClose is called directly because it lets a failure through to the test, while CloseQuery
    // turns it into a dialog.
    EXPECT_NO_THROW(presenter_->FormClose());
    view_.fields["ed_pass"] = "typed";
    EXPECT_THROW(presenter_->FormClose(), settings::SettingsFailure) << "a new password is stored";
    store_.SetLocked(false);
    // The old entry has survived both closes: the unchanged field did not delete it, and the typed
    // one was refused by the lock.
    EXPECT_EQ(store_.Lookup().password, "stored");
}

// A file that could not be read at start (here a directory stands in its place, which fails on
// every platform) and is readable again by the close: only what the user typed is stored.
struct FailedLoadCase {
    const char* name;
    std::function<void(FakeView&)> type;  // what the user does to the fields
    std::string file;                     // after the close
    std::string password;                 // in the store after the close
};

void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.name; }

class AfterAFailedLoad : public PresenterTest,
                         public ::testing::WithParamInterface<FailedLoadCase> {};

constexpr char kStoredFile[] =
    "[tolvex]\r\nuserdomain=host\r\nmaindomain=other.example\r\naccount=me\r\n"
    "pass=in the file\r\nautoupdate=0\r\n";

TEST_P(AfterAFailedLoad, ClosingStoresOnlyWhatTheUserTyped) {
    store_.Store("stored");
    std::filesystem::create_directory(dir_ / "tolvex.ini");
    // The fields as the window built them.
    view_.fields = {{"cb_maindomain", "parent.example"}};
    Presenter().FormCreate();
    ASSERT_EQ(view_.dialogs.size(), 1u) << "the load did not fail";
    std::filesystem::remove(dir_ / "tolvex.ini");
    settings::testing::WriteFile(dir_ / "tolvex.ini", kStoredFile);

    GetParam().type(view_);
    EXPECT_TRUE(presenter_->CloseQuery());
    EXPECT_EQ(Ini(), GetParam().file);
    EXPECT_EQ(store_.Lookup().password, GetParam().password);
}

const FailedLoadCase kFailedLoadCases[] = {
    {"NothingTyped", [](auto&) {}, kStoredFile, "stored"},
    {"TypedAndUndone", [](auto& view) { view.fields["ed_account"] = view.fields["ed_pass"] = ""; },
     kStoredFile, "stored"},
    {"AccountTyped", [](auto& view) { view.fields["ed_account"] = "new"; },
     "[tolvex]\r\nuserdomain=host\r\nmaindomain=other.example\r\naccount=new\r\n"
     "pass=in the file\r\nautoupdate=0\r\n",
     "stored"},
    {"ParentDomainEmptiedAndBoxTicked",
     [](auto& view) {
         view.fields["cb_maindomain"] = "";
         view.checked = true;
     },
     "[tolvex]\r\nuserdomain=host\r\naccount=me\r\npass=in the file\r\nautoupdate=1\r\n", "stored"},
    {"PasswordTyped", [](auto& view) { view.fields["ed_pass"] = "typed"; },
     "[tolvex]\r\nuserdomain=host\r\nmaindomain=other.example\r\naccount=me\r\n"
     "autoupdate=0\r\n",
     "typed"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AfterAFailedLoad, ::testing::ValuesIn(kFailedLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With nothing typed, a close after a failed load writes nothing, so a file that is still
// unreadable cannot hold the window open.
TEST_F(PresenterTest, AfterAFailedLoadAnUntouchedCloseNeedsNoFile) {
    std::filesystem::create_directory(dir_ / "tolvex.ini");
    view_.fields = {{"cb_maindomain", "parent.example"}};
    Presenter().FormCreate();
    ASSERT_EQ(view_.dialogs.size(), 1u) << "the load did not fail";
    EXPECT_TRUE(presenter_->CloseQuery());
    EXPECT_EQ(view_.dialogs.size(), 1u) << view_.log.back();
}

// Emptying the password field and closing deletes the password that the store holds, however it
// came there, so that it is not back at the next start.
class EmptyingThePassword : public PresenterTest {
  protected:
    void EmptyAndClose() {
        ASSERT_EQ(store_.Lookup().result, settings::SecretLookup::Result::Found);
        view_.fields["ed_pass"] = "";
        EXPECT_TRUE(presenter_->CloseQuery());
        EXPECT_EQ(store_.Lookup().result, settings::SecretLookup::Result::NoEntry);
    }
};

TEST_F(EmptyingThePassword, DeletesTheOneReadAtStart) {
    store_.Store("stored");
    Presenter().FormCreate();
    EXPECT_EQ(view_.fields["ed_pass"], "stored");
    EmptyAndClose();
}

// A save that does not end the program, as the session manager's before a log-out that is then
// cancelled.
TEST_F(EmptyingThePassword, DeletesTheOneAQuietSaveStored) {
    Presenter().FormCreate();
    view_.fields["ed_pass"] = "typed";
    presenter_->StoreQuietly();
    EmptyAndClose();
}

// The store takes the password, and then the settings file can no longer be written.
class StoreThatBreaksTheFile : public MemorySecretStore {
  public:
    StoreThatBreaksTheFile(const MemorySecretStore& shared, std::filesystem::path file)
        : MemorySecretStore(shared), file_(std::move(file)) {}
    void Store(const std::string& password) override {
        MemorySecretStore::Store(password);
        std::filesystem::remove(file_);
        std::filesystem::create_directory(file_);
    }

  private:
    std::filesystem::path file_;
};

TEST_F(EmptyingThePassword, DeletesTheOneACloseStoredBeforeItFailed) {
    Presenter("", kTextFields,
              std::make_unique<StoreThatBreaksTheFile>(store_, dir_ / "tolvex.ini"))
        .FormCreate();
    view_.fields["ed_pass"] = "typed";
    EXPECT_FALSE(presenter_->CloseQuery());
    std::filesystem::remove(dir_ / "tolvex.ini");
    EmptyAndClose();
}

TEST_F(PresenterTest, AValueThatNoFieldShowsSurvivesTheClose) {
    settings::testing::WriteFile(dir_ / "tolvex.ini",
                                 "[tolvex]\r\nuserdomain=host\r\naccount=kept\r\nautoupdate=1\r\n");
    constexpr TextField kWithoutAccount[] = {kTextFields[0], kTextFields[1], kTextFields[3]};
    Presenter("", kWithoutAccount).FormCreate();
    view_.fields["ed_userdomain"] = "typed";
    EXPECT_TRUE(presenter_->CloseQuery());
    EXPECT_EQ(Ini(),
              "[tolvex]\r\nuserdomain=typed\r\naccount=kept\r\nautoupdate=1\r\n"
              "maindomain=parent.example\r\n");
}

// A byte that is no UTF-8 cannot be held by the field, which shows U+FFFD in its place: the value
// goes back as the file held it until the user changes what the field shows.
struct InvalidUtf8Case {
    const char* name;
    std::optional<std::string> typed;  // into ed_userdomain
    std::string stored;                // userdomain after the close
};

void PrintTo(const InvalidUtf8Case& c, std::ostream* os) { *os << c.name; }

class InvalidUtf8 : public PresenterTest, public ::testing::WithParamInterface<InvalidUtf8Case> {};

TEST_P(InvalidUtf8, GoesBackByteForByteUnlessTheFieldChanged) {
    settings::testing::WriteFile(dir_ / "tolvex.ini",
                                 "[tolvex]\r\nuserdomain=h\xFFst\r\nautoupdate=0\r\n");
    view_.holdsUnicodeOnly = true;
    Presenter().FormCreate();
    ASSERT_EQ(view_.fields["ed_userdomain"], "h\uFFFDst");
    if (GetParam().typed) view_.fields["ed_userdomain"] = *GetParam().typed;
    EXPECT_TRUE(presenter_->CloseQuery());
    EXPECT_EQ(Ini(), "[tolvex]\r\nuserdomain=" + GetParam().stored +
                         "\r\nautoupdate=0\r\nmaindomain=parent.example\r\n");
}

const InvalidUtf8Case kInvalidUtf8Cases[] = {
    {"Untouched", std::nullopt, "h\xFFst"},
    {"TypedAndUndone", "h\uFFFDst", "h\xFFst"},
    {"Typed", "h\uFFFDst2", "h\uFFFDst2"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InvalidUtf8, ::testing::ValuesIn(kInvalidUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// At the session's end nothing may wait for the user: the fields are stored without a dialog,
// and a store that fails ends the program all the same.
TEST_F(PresenterTest, SessionEndStoresQuietlyAndEndsTheLoop) {
    FillFields();
    Presenter().MenuItem3Click();
    presenter_->SessionEnd();
    EXPECT_EQ(Ini(),
              "[tolvex]\r\nuserdomain=host\r\nmaindomain=parent.example\r\naccount=me\r\n"
              "autoupdate=0\r\n");
    EXPECT_EQ(store_.Lookup().password, "secret");
    EXPECT_EQ(view_.log, (std::vector<std::string>{"about", "close about", "quit"}));
}

TEST_F(PresenterTest, SessionEndWhoseStoreFailsEndsWithoutADialog) {
    settings::testing::WriteFile(dir_ / "tolvex.ini", "[tolvex]\r\naccount=old\r\n");
    FillFields();
    view_.checked = true;
    store_.SetLocked(true);
    Presenter().SessionEnd();
    EXPECT_TRUE(view_.dialogs.empty());
    EXPECT_EQ(view_.quitCode, 0);
    // Every key of the file is stored, the ticked box after the password's step too; the stored
    // password stays.
    EXPECT_EQ(Ini(),
              "[tolvex]\r\naccount=me\r\nuserdomain=host\r\nmaindomain=parent.example\r\n"
              "autoupdate=1\r\n");
}

// The session ends while the service holds its reply back: the update ends at once and shows
// nothing, and the session's end that follows stores and ends with code 0.
TEST_F(PresenterTest, SessionEndDuringAnUpdateEndsItQuietly) {
    server_.AddConnection(ConnectionScript().ReadRequest());
    FillFields();
    view_.status = "earlier";
    MainWindowPresenter& presenter = Presenter();
    std::thread sessionEnd([&] {
        server_.WaitForRequests(1);
        presenter.AbortUpdates();
    });
    presenter.Button1Click();
    sessionEnd.join();
    EXPECT_TRUE(view_.dialogs.empty());
    EXPECT_EQ(view_.status, "earlier");
    presenter.SessionEnd();
    EXPECT_EQ(view_.quitCode, 0);
    EXPECT_EQ(store_.Lookup().password, "secret");
}

// The session's end ends the failure dialog's loop, which answers as if cancelled: the program
// ends with the session's code, not killed.
TEST_F(PresenterTest, SessionEndWhileTheFailureDialogIsOpenEndsWithCodeZero) {
    FillFields();
    view_.answers = {DialogButton::Cancel};
    view_.whileDialogOpen = [this] { presenter_->SessionEnd(); };
    Presenter().ReportFailure("Read timed out");
    EXPECT_EQ(view_.quitCode, 0);
    EXPECT_EQ(view_.killCode, std::nullopt);
    EXPECT_EQ(store_.Lookup().password, "secret");
}

struct InsertCase {
    const char* name;
    std::string text;  // after the insert
    std::size_t cursor;
    std::string kept;
    std::size_t keptCursor;
};

void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

class KeepFirstLine : public ::testing::TestWithParam<InsertCase> {};

TEST_P(KeepFirstLine, OfTheInsertedText) {
    std::size_t cursor = GetParam().cursor;
    EXPECT_EQ(KeepFirstLineOfInsert(GetParam().text, cursor), GetParam().kept);
    EXPECT_EQ(cursor, GetParam().keptCursor);
}

const InsertCase kInsertCases[] = {
    {"NoLineBreak", "evil", 4, "evil", 4},
    {"PastedIntoEmpty", "evil\n[other]\nk1=overwritten", 27, "evil", 4},
    {"PastedBetween", "ab\r\ncd", 6, "ab", 2},
    {"PastedInTheMiddle", "[xevil\r\n[other]\r\ny]", 18, "[xevil]", 6},
    {"LoneCr", "a\rb", 3, "a", 1},
    {"LineBreakFirst", "pre\nsecond line post", 15, "pre post", 3},
    // A NUL would be sent as %00 and written raw into the file.
    {"Nul", std::string("ab\0cd", 5), 5, "abcd", 4},
    {"NulAfterLineBreak", std::string("ab\ncd\0e", 8), 8, "ab", 2},
    {"NulAfterTheCursor", std::string("xy\0z", 4), 1, "xyz", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeepFirstLine, ::testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureAnswerCase {
    const char* name;
    DialogButton answer;
    // Empty when the answer must not end the program.
    std::optional<int> killCode;
};

class PresenterFailureDialog : public PresenterTest,
                               public ::testing::WithParamInterface<FailureAnswerCase> {};

TEST_P(PresenterFailureDialog, OkGoesOnAndCancelKills) {
    view_.answers = {GetParam().answer};
    Presenter().ReportFailure("HTTP/1.1 500 Internal Server Error");
    ASSERT_EQ(view_.dialogs.size(), 1u);
    const MessageDialog& dialog = view_.dialogs[0];
    EXPECT_EQ(dialog.icon, DialogIcon::Error);
    EXPECT_EQ(dialog.title, "Tolvex Client");
    // The presenter adds a full stop to the message before the fixed ending.
    EXPECT_EQ(dialog.text, std::string("HTTP/1.1 500 Internal Server Error.") + kFailureEnd);
    EXPECT_EQ(dialog.buttons, (std::vector<DialogButton>{DialogButton::Ok, DialogButton::Cancel}));
    EXPECT_EQ(dialog.defaultButton, DialogButton::Ok);
    // Escape counts as Cancel, so pressing it kills the program, while OK is the default button.
    EXPECT_EQ(dialog.escapeButton, DialogButton::Cancel);
    EXPECT_EQ(view_.killCode, GetParam().killCode);
    // The fake Kill returns, so the flag can be checked after either answer. Left set, it would
    // make the timer's ticks drop their updates.
    EXPECT_FALSE(presenter_->MessageDialogOpen());
}

INSTANTIATE_TEST_SUITE_P(Answers, PresenterFailureDialog,
                         ::testing::Values(FailureAnswerCase{"Ok", DialogButton::Ok, {}},
                                           FailureAnswerCase{"Cancel", DialogButton::Cancel,
                                                             kKilledExitCode}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresenterTest, GuardSendsWhatAHandlerThrowsToTheFailureDialog) {
    MainWindowPresenter& presenter = Presenter();
    EXPECT_FALSE(presenter.Guard([] { throw std::runtime_error("Unable to create file"); }));
    // An int is no std::exception and has no message to show, so the dialog falls back to "Unknown
    // failure".
    EXPECT_FALSE(presenter.Guard([] { throw 42; }));
    EXPECT_TRUE(presenter.Guard([] {}));
    ASSERT_EQ(view_.dialogs.size(), 2u);
    EXPECT_EQ(view_.dialogs[0].text, std::string("Unable to create file.") + kFailureEnd);
    EXPECT_EQ(view_.dialogs[1].text, std::string("Unknown failure.") + kFailureEnd);
}

TEST_F(PresenterTest, AnInteractiveUpdatesMissingInputIsAWarning) {
    bool openMeanwhile = false;
    // Samples the flag from inside Ask, the moment at which it must be set. presenter_ is read
    // when the hook runs, so the hook may be installed before Presenter() is called.
    view_.whileDialogOpen = [&] { openMeanwhile = presenter_->MessageDialogOpen(); };
    view_.status = "earlier";
    Presenter().Button1Click();
    ASSERT_EQ(view_.dialogs.size(), 1u);
    const MessageDialog& dialog = view_.dialogs[0];
    EXPECT_EQ(dialog.icon, DialogIcon::Warning);
    EXPECT_EQ(dialog.title, "錯誤");
    // All fields are blank, and the one message shown is the one for the domain name.
    EXPECT_EQ(dialog.text, "網域名稱空白");
    EXPECT_EQ(dialog.buttons, (std::vector<DialogButton>{DialogButton::Ok}));
    // With a single button, Escape has to give the same answer as OK.
    EXPECT_EQ(dialog.escapeButton, DialogButton::Ok);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_FALSE(presenter_->MessageDialogOpen());
    EXPECT_EQ(view_.status, "earlier");
}

TEST_F(PresenterTest, AnExchangeFillsMemo1AndTheStatusLine) {
    // The length is given because a plain literal would end at the NUL after 12 characters. The
    // count is 12 + 1 + 13 = 26, and Content-Length must match it.
    const std::string body("good 1.2.3.4\0after the NUL", 26);
    server_.AddConnection(ConnectionScript().ReadRequest().Send(
        "HTTP/1.1 200 OK\r\nContent-Length: 26\r\nConnection: close\r\n\r\n" + body));
    FillFields();
    Presenter().Button1Click();
    EXPECT_EQ(view_.memo, body) << "the whole reply, NUL included";
    // Checks just that the status line was written; its wording is not this test's concern.
    EXPECT_NE(view_.status, "");
    EXPECT_EQ(view_.dialogs.size(), 0u);
}

TEST_F(PresenterTest, AFailedExchangeReachesTheFailureDialog) {
    FillFields();  // the server closes at once: no script
    Presenter().Button1Click();
    ASSERT_EQ(view_.dialogs.size(), 1u);
    // The Error icon tells the failure dialog apart from the Warning shown for missing input.
    EXPECT_EQ(view_.dialogs[0].icon, DialogIcon::Error);
    EXPECT_EQ(view_.memo, "");
}

// Each case clicks the box through the given states and expects the platform timer's calls.
struct TimerCase {
    const char* name;
    bool refuses;
    // Must not be empty, as the test compares the box with the last click.
    std::vector<bool> clicks;
    std::vector<std::string> calls;
    bool on;
    // How many "No timers available" dialogs the clicks must bring up.
    int failures;
};

class PresenterTimer : public PresenterTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(PresenterTimer, SwitchesThePlatformTimer) {
    view_.timerRefuses = GetParam().refuses;
    MainWindowPresenter& presenter = Presenter();
    for (const bool click : GetParam().clicks) {
        // The box changes before the handler runs, as in a toolkit, because the handler reads the
        // new state from the view.
        view_.checked = click;
        presenter.chk_autoupdateClick();
    }
    std::vector<std::string> calls;
    for (const std::string& call : view_.log) {
        // Keeps "start timer" and "stop timer" and drops the dialog entries, which end in
        // "program.".
        if (call.ends_with("timer")) calls.push_back(call);
    }
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(presenter.TimerOn(), GetParam().on);
    ASSERT_EQ(view_.dialogs.size(), static_cast<std::size_t>(GetParam().failures));
    for (const MessageDialog& dialog : view_.dialogs) {
        EXPECT_EQ(dialog.text, std::string("No timers available.") + kFailureEnd);
    }
    EXPECT_EQ(view_.checked, GetParam().clicks.back()) << "the box stays as clicked";
}

// A refused start still counts as on, so ticking again while on neither retries nor reports again.
// With on, off, on and a refusing platform, the calls are start, stop, start, and both starts
// fail, which gives two dialogs.
INSTANTIATE_TEST_SUITE_P(
    Rules, PresenterTimer,
    ::testing::Values(
        TimerCase{"OnStartsANewCount", false, {true}, {"start timer"}, true, 0},
        TimerCase{
            "OffDiscardsTheCount", false, {true, false}, {"start timer", "stop timer"}, false, 0},
        TimerCase{"OffAndOnStartsAgain",
                  false,
                  {true, false, true},
                  {"start timer", "stop timer", "start timer"},
                  true,
                  0},
        TimerCase{"TheSameStateChangesNothing", false, {true, true}, {"start timer"}, true, 0},
        TimerCase{"OffWhileOffChangesNothing", false, {false}, {}, false, 0},
        TimerCase{"NoTimersAvailableCountsAsOn", true, {true}, {"start timer"}, true, 1},
        TimerCase{"NoTimersAvailableNotAgainWhileOn", true, {true, true}, {"start timer"}, true, 1},
        TimerCase{"NoTimersAvailableTriesAnewAfterOff",
                  true,
                  {true, false, true},
                  {"start timer", "stop timer", "start timer"},
                  true,
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresenterTest, TicksRunTheQuietUpdateOnlyWhileOnAndNoDialogIsOpen) {
    MainWindowPresenter& presenter = Presenter();
    presenter.Timer1Timer();
    EXPECT_EQ(view_.status, "") << "a tick taken after the timer was switched off";
    view_.checked = true;
    presenter.chk_autoupdateClick();
    presenter.Timer1Timer();
    // The fields are blank, so the quiet update stops at its input check and puts the message in
    // the status line that a manual update would show as a warning.
    EXPECT_EQ(view_.status, "網域名稱空白") << "quiet: in the status line, never a dialog";
    EXPECT_EQ(view_.dialogs.size(), 0u);

    // A tick while the warning of a manual update is open is dropped.
    view_.status.clear();
    // The timer is still on at this point, so the open dialog is the one thing that can stop this
    // tick.
    view_.whileDialogOpen = [&] { presenter.Timer1Timer(); };
    presenter.Button1Click();
    EXPECT_EQ(view_.dialogs.size(), 1u);
    EXPECT_EQ(view_.status, "");
    view_.whileDialogOpen = {};
    // The same tick works again once the dialog has closed, so it was dropped and the timer was
    // not switched off.
    presenter.Timer1Timer();
    EXPECT_EQ(view_.status, "網域名稱空白");
}

struct MinimiseCase {
    const char* name;
    bool minimized;
    bool iconShown;
    std::vector<std::string> calls;
};

class PresenterMinimise : public PresenterTest,
                          public ::testing::WithParamInterface<MinimiseCase> {};

// Without an icon the window stays minimised, since hiding it would leave the user no tray menu to
// bring it back with. A change to the restored state makes no call either.
TEST_P(PresenterMinimise, HidesOnlyWhileTheIconIsShown) {
    view_.visible = true;
    view_.minimized = GetParam().minimized;
    view_.iconShown = GetParam().iconShown;
    Presenter().FormWindowStateChange();
    EXPECT_EQ(view_.log, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(States, PresenterMinimise,
                         ::testing::Values(MinimiseCase{"MinimisedWithIcon", true, true, {"hide"}},
                                           MinimiseCase{"MinimisedWithoutIcon", true, false, {}},
                                           MinimiseCase{"RestoredWithIcon", false, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IconLostCase {
    const char* name;
    // Needed beside visible because a window hidden in the tray and one not shown yet look the
    // same to the view; the presenter has to remember which it is.
    bool minimizedToTray;  // hidden by minimising while the icon was in a tray
    bool reopenedSince;    // and shown again from the tray menu before the icon was lost
    bool visible;
    std::vector<std::string> calls;
};

class PresenterIconLost : public PresenterTest,
                          public ::testing::WithParamInterface<IconLostCase> {};

TEST_P(PresenterIconLost, BringsBackOnlyAWindowHiddenInTheTray) {
    MainWindowPresenter& presenter = Presenter();
    view_.visible = true;
    view_.iconShown = true;
    if (GetParam().minimizedToTray) {
        view_.minimized = true;
        // Goes through the presenter's own handler, and with the icon shown, so that the presenter
        // itself does the hiding and can note it.
        presenter.FormWindowStateChange();
    }
    if (GetParam().reopenedSince) presenter.MenuItem4Click();
    view_.visible = GetParam().visible;
    // Drops the entries of the preparation, so that the calls compared are those of TrayIconLost
    // alone.
    view_.log.clear();
    // The icon is gone before the presenter hears of it.
    view_.iconShown = false;
    presenter.TrayIconLost();
    EXPECT_EQ(view_.log, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    States, PresenterIconLost,
    ::testing::Values(
        IconLostCase{"HiddenInTheTray", true, false, false, {"show centred", "bring to front"}},
        IconLostCase{"ShownAgainFromTheTray", true, true, true, {}},
        IconLostCase{"Visible", false, false, true, {}},
        // Created and not yet shown: the program's start shows it.
        IconLostCase{"NotShownYet", false, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReopenCase {
    const char* name;
    bool visible;
    bool aboutOpen;
    std::vector<std::string> calls;
};

class PresenterReopen : public PresenterTest, public ::testing::WithParamInterface<ReopenCase> {};

// Two rules meet here: a hidden window is shown centred, and the window comes to the front unless
// About is open. Hidden with About open therefore gives "show centred" alone, and visible with
// About open gives no call.
TEST_P(PresenterReopen, ShowsCentredFromHiddenAndInFrontUnlessAboutIsOpen) {
    view_.visible = GetParam().visible;
    view_.aboutOpen = GetParam().aboutOpen;
    Presenter().MenuItem4Click();
    EXPECT_EQ(view_.log, GetParam().calls);
    EXPECT_TRUE(view_.visible);
}

INSTANTIATE_TEST_SUITE_P(
    States, PresenterReopen,
    ::testing::Values(ReopenCase{"Hidden", false, false, {"show centred", "bring to front"}},
                      ReopenCase{"Visible", true, false, {"bring to front"}},
                      ReopenCase{"VisibleWithAbout", true, true, {}},
                      ReopenCase{"HiddenWithAbout", false, true, {"show centred"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresenterTest, ReopenLeavesTheWindowBehindAnOpenMessageDialog) {
    view_.visible = true;
    view_.whileDialogOpen = [this] { presenter_->MenuItem4Click(); };
    Presenter().Button1Click();  // the fields are empty: a warning
    EXPECT_EQ(view_.log, (std::vector<std::string>{"dialog 網域名稱空白"}));
}

// A dialog goes over the About window while it is open: over the main window, which the About
// window disables, it would enable that window again as it closed. Else over the shown main
// window; a window hidden in the tray would hide it, so there it stands alone.
struct OwnerCase {
    const char* name;
    bool visible;
    bool aboutOpen;
    DialogOwner owner;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class PresenterDialogOwner : public PresenterTest,
                             public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(PresenterDialogOwner, FollowsTheOpenWindows) {
    view_.visible = GetParam().visible;
    view_.aboutOpen = GetParam().aboutOpen;
    Presenter().Button1Click();  // the fields are empty: a warning
    presenter_->ReportFailure("Read timed out.");
    EXPECT_EQ(view_.owners, (std::vector<DialogOwner>{GetParam().owner, GetParam().owner}));
}

INSTANTIATE_TEST_SUITE_P(
    States, PresenterDialogOwner,
    ::testing::Values(OwnerCase{"Shown", true, false, DialogOwner::MainWindow},
                      OwnerCase{"HiddenInTheTray", false, false, DialogOwner::None},
                      OwnerCase{"AboutOpen", true, true, DialogOwner::AboutWindow}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::shell
