// The message dialogs as Qt draws them for the presenter, and how the program's process ends.
#include <QProcess>

#include "shell_fixture.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;

// The first two slots let a DialogRecorder answer the dialog inside this process and then compare
// what it saw. The last one starts a separate probe program, because the endings it checks would
// take the test process with them.
class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void failureDialogAsShown();
    void warningDialogAsShown();
    void howTheProgramEnds_data();
    void howTheProgramEnds();
};

void ApplicationTest::failureDialogAsShown() {
    // Has to exist before the dialog is shown, since it supplies the answer. Without it the call
    // would wait for a user.
    DialogRecorder dialogs(QMessageBox::Cancel);
    const DialogButton answer =
        App().ShowMessageDialog(nullptr, FailureDialog("HTTP/1.1 500 Internal Server Error"));
    QCOMPARE(answer, DialogButton::Cancel);
    QCOMPARE(dialogs.seen.size(), 1);
    const SeenDialog& dialog = dialogs.seen[0];
    QCOMPARE(dialog.icon, QMessageBox::Critical);
    QCOMPARE(dialog.title, "Tolvex Client");
    QCOMPARE(dialog.text, FailureText("HTTP/1.1 500 Internal Server Error"));
    QCOMPARE(dialog.buttons, QStringList({"&OK", "Cancel"}));
    // Enter and Escape lead to opposite answers here: Enter ignores the failure, Escape ends the
    // program. The rows "ok" and "escape" below check the same pair in a real process.
    QCOMPARE(dialog.defaultButton, "&OK");
    QCOMPARE(dialog.escapeButton, "Cancel");
}

void ApplicationTest::warningDialogAsShown() {
    DialogRecorder dialogs;
    QCOMPARE(App().ShowMessageDialog(nullptr, WarningDialog("密碼空白")), DialogButton::Ok);
    QCOMPARE(dialogs.seen.size(), 1);
    const SeenDialog& dialog = dialogs.seen[0];
    QCOMPARE(dialog.icon, QMessageBox::Warning);
    QCOMPARE(dialog.title, "錯誤");
    QCOMPARE(dialog.text, "密碼空白");
    QCOMPARE(dialog.buttons, QStringList({"&OK"}));
    // With a single button, Escape has to give the same answer as OK.
    QCOMPARE(dialog.escapeButton, "&OK");
}

// Column names and types must match the QFETCH lines of howTheProgramEnds, which runs once for
// each row.
void ApplicationTest::howTheProgramEnds_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("stored");
    // Cancel ends the process at once, without the closing steps, so nothing is stored.
    QTest::newRow("Escape cancels") << "escape" << kKilledExitCode << "" << false;
    QTest::newRow("close box cancels") << "closebox" << kKilledExitCode << "" << false;
    // Exit code 0 alone does not mean that settings were stored: this row ends normally and still
    // expects no file.
    QTest::newRow("Enter takes OK") << "ok" << 0 << "went on\n" << false;
    QTest::newRow("after a failed update") << "update" << kKilledExitCode << "" << false;
    QTest::newRow("closed from the tray") << "close" << 0 << "" << true;
    QTest::newRow("dialog closed while in the tray") << "hidden-ok" << 0 << "still running\n"
                                                     << true;
    QTest::newRow("closed with About open") << "close-about" << 0 << "about closed\n" << true;
}

void ApplicationTest::howTheProgramEnds() {
    QFETCH(QString, mode);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(bool, stored);
    // A new folder for each row, so an ini file left by an earlier row cannot be mistaken for this
    // one's.
    QTemporaryDir dir;
    QProcess probe;
    probe.start(TOLVEX_PROBE, {mode, dir.path()});
    // Gives false after a minute, so a probe stuck in an unanswered dialog fails the row instead
    // of blocking the run.
    QVERIFY(probe.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), output);
    QCOMPARE(QFile::exists(dir.filePath("tolvex.ini")), stored);
}

TOLVEX_SHELL_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
