// FormCreate and FormClose with the real settings file beside a stand-in executable, and the
// password in the test session's keyring where storing and loading it is the point.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include "auto_update_timer.h"
#include "build_settings.h"
#include "secret_store.h"
#include "shell_fixture.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;

namespace {

// Drives the main window from start to close and compares its fields with the settings file and
// the stored password. Each test builds a ShellFixture, prepares a file or the setup where it
// needs one, and only then creates the window, because the stored values are already in the fields
// when the constructor returns. Closing the window writes them back. A DialogRecorder has to exist
// before the step whose dialogs are counted. The helpers read a field's text, a combo box by its
// current text, and read or write whole files.
QString Text(Tfmmain& window, const char* name) {
    if (auto* combo = window.findChild<QComboBox*>(name)) return combo->currentText();
    return Control<QLineEdit>(window, name)->text();
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison. The decoding as UTF-8 loses invalid bytes, so a test about raw bytes has to read the
// file itself.
QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The file is opened without text mode, so "\r\n" arrives on disk as written, and it is closed on
// return, before the window reads it. A failed QVERIFY leaves only this function; the calling test
// goes on.
void WriteAll(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// "_data" fills the table for the slot of the same name without the ending, which then runs once
// for each row.
class SettingsHandlersTest : public QObject {
    Q_OBJECT

  private slots:
    void firstStartShowsTheInitialState();
    void startShowsTheStoredValues_data();
    void startShowsTheStoredValues();
    void loadFailureIsReportedAndTheWindowOpensInItsInitialState();
    void closingStoresWhatTheFieldsHold();
    void failedStoreKeepsTheWindowAndClosingCanBeTriedAgain();
    void pastedLineBreaksAddNothingToTheFile();
    void aValueTheFieldCannotHoldGoesBackAsItWasLoaded();
};

void SettingsHandlersTest::firstStartShowsTheInitialState() {
    ShellFixture fixture;
    DialogRecorder dialogs;
    Tfmmain window(App(), fixture.Setup());
    QCOMPARE(Text(window, "ed_userdomain"), "");
    QCOMPARE(Text(window, "cb_maindomain"), QString::fromUtf8(build::kParentDomain));
    QCOMPARE(Text(window, "ed_account"), "");
    QCOMPARE(Text(window, "ed_pass"), "");
    QVERIFY(!Control<QCheckBox>(window, "chk_autoupdate")->isChecked());
    QCOMPARE(dialogs.seen.size(), 0);
    // Starting the window must not create the file.
    QVERIFY(!QFile::exists(fixture.IniPath()));
}

void SettingsHandlersTest::startShowsTheStoredValues_data() {
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userdomain");
    QTest::addColumn<QString>("account");
    QTest::newRow("plain values") << QByteArray("userdomain=myhost\r\naccount=me\r\n")
                                  << "p@ss word"
                                  << "myhost"
                                  << "me";
    // The quotes belong to the file's syntax: both kinds are dropped on loading and the blanks
    // inside them stay. The password is not in the file, so it needs no quotes to keep its own.
    QTest::newRow("blanks inside quotes and at the password's ends are kept")
        << QByteArray("userdomain=\" my  host \"\r\naccount=' me '\r\n") << " p@ss word "
        << " my  host "
        << " me ";
}

void SettingsHandlersTest::startShowsTheStoredValues() {
    QFETCH(QByteArray, values);
    QFETCH(QString, password);
    QFETCH(QString, userdomain);
    QFETCH(QString, account);
    ShellFixture fixture(PasswordStore::SessionKeyring);
    // The row's lines go between the section header and two fixed keys, so each row has to end in
    // "\r\n" or its last value would run into "maindomain".
    WriteAll(fixture.IniPath(),
             "[tolvex]\r\n" + values + "maindomain=other.example\r\nautoupdate=1\r\n");
    ProgramSecretStore()->Store(password.toStdString());
    DialogRecorder dialogs;
    Tfmmain window(App(), fixture.Setup());
    QCOMPARE(Text(window, "ed_userdomain"), userdomain);
    QCOMPARE(Text(window, "cb_maindomain"), "other.example");
    // Showing the stored domain must leave the list with a single entry.
    QCOMPARE(Control<QComboBox>(window, "cb_maindomain")->count(), 1);
    QCOMPARE(Text(window, "ed_account"), account);
    QCOMPARE(Text(window, "ed_pass"), password);
    QVERIFY(Control<QCheckBox>(window, "chk_autoupdate")->isChecked());
    // Loading "autoupdate=1" has to start the count as well as tick the box.
    QVERIFY(Control<AutoUpdateTimer>(window, "Timer1")->Running());
    // No update at start: the first tick is a whole interval away.
    QCOMPARE(Control<QLabel>(window, "StaticText5")->text(), "");
    QCOMPARE(dialogs.seen.size(), 0);
}

void SettingsHandlersTest::loadFailureIsReportedAndTheWindowOpensInItsInitialState() {
    ShellFixture fixture;
    // A directory in the file's place cannot be read as a file, even by root.
    QVERIFY(QDir(fixture.DirPath()).mkdir("tolvex.ini"));
    // The load fails inside the window's constructor, so the recorder has to be there first.
    DialogRecorder dialogs;
    Tfmmain window(App(), fixture.Setup());
    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen[0].text,
             FailureText("Unable to open file \"" + fixture.IniPath().toStdString() + "\""));
    QCOMPARE(Text(window, "ed_userdomain"), "");
    QCOMPARE(Text(window, "cb_maindomain"), QString::fromUtf8(build::kParentDomain));
    QVERIFY(!Control<QCheckBox>(window, "chk_autoupdate")->isChecked());
    QVERIFY(!Control<AutoUpdateTimer>(window, "Timer1")->Running());
}

void SettingsHandlersTest::closingStoresWhatTheFieldsHold() {
    ShellFixture fixture(PasswordStore::SessionKeyring);
    {
        // The inner scope destroys this window before the file is read and a second window opens
        // on the same fixture.
        Tfmmain window(App(), fixture.Setup());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClicks(Control<QLineEdit>(window, "ed_userdomain"), "myhost");
        auto* combo = Control<QComboBox>(window, "cb_maindomain");
        // Typed keys add to the text already there, so the domain shown at start has to go first.
        combo->clearEditText();
        QTest::keyClicks(combo, "typed.example");
        QTest::keyClicks(Control<QLineEdit>(window, "ed_account"), "me");
        auto* pass = Control<QLineEdit>(window, "ed_pass");
        QTest::keyClicks(pass, "a&b=c d+1");
        // displayText() is what the screen shows, text() what the field holds: the password has to
        // be masked.
        QVERIFY(!pass->displayText().contains("a&b"));
        Control<QCheckBox>(window, "chk_autoupdate")->click();

        DialogRecorder dialogs;
        window.close();
        QCOMPARE(dialogs.seen.size(), 0);
        QVERIFY(window.isHidden());
    }
    const QString ini = ReadAll(fixture.IniPath());
    for (const char* line : {"userdomain=myhost\r\n", "maindomain=typed.example\r\n",
                             "account=me\r\n", "autoupdate=1\r\n"}) {
        QVERIFY2(ini.contains(line), qPrintable(ini));
    }
    // The password belongs in the keyring and must not appear in the file.
    QVERIFY(!ini.contains("a&b=c d+1"));
    QCOMPARE(ProgramSecretStore()->Lookup().password, "a&b=c d+1");

    // A new window on the same fixture gets these values from the file and the keyring alone,
    // which completes the round trip.
    Tfmmain again(App(), fixture.Setup());
    QCOMPARE(Text(again, "ed_userdomain"), "myhost");
    QCOMPARE(Text(again, "cb_maindomain"), "typed.example");
    QCOMPARE(Text(again, "ed_pass"), "a&b=c d+1");
}

void SettingsHandlersTest::failedStoreKeepsTheWindowAndClosingCanBeTriedAgain() {
    ShellFixture fixture;
    // The settings file is expected beside the executable, and this folder does not exist yet, so
    // creating the file fails until the folder is made further down.
    const QString missing = fixture.DirPath() + "/missing";
    ShellSetup setup = fixture.Setup();
    setup.executablePath = (missing + "/tolvex-client").toStdString();
    Tfmmain window(App(), std::move(setup));
    Control<QLineEdit>(window, "ed_userdomain")->setText("myhost");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DialogRecorder dialogs;
    window.close();
    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen[0].text,
             FailureText("Unable to create file \"" + missing.toStdString() + "/tolvex.ini\""));
    QVERIFY(window.isVisible());

    // Hidden in the tray, "關閉" fails the same way and leaves it there.
    window.hide();  // as minimising leaves it where a tray host runs
    TrayMenuItem(window, "MenuItem5")->trigger();
    QCOMPARE(dialogs.seen.size(), 2);
    QVERIFY(window.isHidden());

    // The folder is all that changes between the attempts. The window is the same one, so "myhost"
    // in the file shows that the failed attempts left the field intact.
    QVERIFY(QDir().mkpath(missing));
    TrayMenuItem(window, "MenuItem5")->trigger();
    // The recorder spans all three attempts, so a count still at 2 means that the last one
    // reported nothing.
    QCOMPARE(dialogs.seen.size(), 2);
    QVERIFY(ReadAll(missing + "/tolvex.ini").contains("userdomain=myhost\r\n"));
}

// A paste of several lines keeps its first line in each field, as Windows' single-line edit
// does, so no field adds a section or a key to the file, nor moves one out of "tolvex".
void SettingsHandlersTest::pastedLineBreaksAddNothingToTheFile() {
    ShellFixture fixture;
    // "[tolvex]" starts empty with another section after it, so keys written in the wrong place
    // would land in "[other]".
    WriteAll(fixture.IniPath(), "[tolvex]\r\n\r\n[other]\r\nk1=kept\r\n");
    {
        Tfmmain window(App(), fixture.Setup());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* account = Control<QLineEdit>(window, "ed_account");
        QTest::keyClicks(account, "a");
        // Of these three lines only "evil" may arrive: "a", the paste and "!" give "aevil!". The
        // second line names a real section and the third its key, so a break that got through
        // could overwrite "k1".
        QGuiApplication::clipboard()->setText("evil\n[other]\nk1=overwritten");
        QTest::keySequence(account, QKeySequence::Paste);
        QTest::keyClicks(account, "!");
        QCOMPARE(account->text(), "aevil!");
        auto* userdomain = Control<QLineEdit>(window, "ed_userdomain");
        QGuiApplication::clipboard()->setText("host\r\nmaindomain=x\r\n");
        userdomain->paste();
        QCOMPARE(userdomain->text(), "host");
        DialogRecorder dialogs;
        window.close();
        QCOMPARE(dialogs.seen.size(), 0);
    }
    // The whole file is compared, so an added line or a moved key fails too. The new keys stand
    // before the blank line that ends their section.
    QCOMPARE(
        ReadAll(fixture.IniPath()),
        "[tolvex]\r\nuserdomain=host\r\nmaindomain=" + QString::fromUtf8(build::kParentDomain) +
            "\r\naccount=aevil!\r\nautoupdate=0\r\n\r\n[other]\r\nk1=kept\r\n");
}

// QLineEdit holds Unicode: a byte that is no UTF-8 shows as U+FFFD, and only a change to the
// field may write that in its place.
void SettingsHandlersTest::aValueTheFieldCannotHoldGoesBackAsItWasLoaded() {
    ShellFixture fixture;
    // "\xFF" occurs nowhere in UTF-8, and "\xC3" opens a two-byte character whose second byte is
    // missing, so neither value can be decoded.
    const QByteArray stored = "[tolvex]\r\nuserdomain=h\xFFst\r\naccount=\xC3\r\n";
    WriteAll(fixture.IniPath(), stored);
    {
        Tfmmain window(App(), fixture.Setup());
        QCOMPARE(Text(window, "ed_userdomain"), QString::fromUtf8("h\uFFFDst"));
        DialogRecorder dialogs;
        window.close();
        QCOMPARE(dialogs.seen.size(), 0);
    }
    // Read as raw bytes, since decoding would turn a kept "\xFF" and a written U+FFFD into the
    // same text.
    QFile file(fixture.IniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The loaded lines come back byte for byte, and the two keys that the file lacked follow them.
    QCOMPARE(file.readAll(),
             stored + "maindomain=" + build::kParentDomain + "\r\nautoupdate=0\r\n");
}

TOLVEX_SHELL_TEST_MAIN(SettingsHandlersTest)
#include "settings_handlers_test.moc"
