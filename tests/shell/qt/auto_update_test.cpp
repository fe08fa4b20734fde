// Timer1 and chk_autoupdate: when ticks come, what they run, and what leaves the count alone.
// Intervals are shortened for the tests; the counts are compared by the time that remains.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "auto_update_timer.h"
#include "shell_fixture.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;
using namespace std::chrono_literals;

namespace {

// Short enough that a wait of 10 * 20 = 200 ms leaves room for about ten ticks. The tests that
// expect silence rely on that margin.
constexpr auto kShort = 20ms;

QLabel* Status(Tfmmain& window) { return Control<QLabel>(window, "StaticText5"); }
QCheckBox* Box(Tfmmain& window) { return Control<QCheckBox>(window, "chk_autoupdate"); }
AutoUpdateTimer* Timer(Tfmmain& window) { return Control<AutoUpdateTimer>(window, "Timer1"); }

// Runs the event loop until the timer has ticked twice.
void AwaitTwoTicks(Tfmmain& window) {
    QSignalSpy ticks(Timer(window), &AutoUpdateTimer::Tick);
    QTRY_VERIFY(ticks.size() >= 2);
}

// Runs the event loop until the next tick is due, inside the handling of a tick, which holds it
// back.
void AwaitNextTickDue(Tfmmain& window) { QTRY_VERIFY(Timer(window)->RemainingTime() == 0ms); }

// Runs the event loop until the count has run down from its start, so that a new count shows.
void AwaitCountRunning(Tfmmain& window) {
    QTRY_VERIFY(Timer(window)->RemainingTime() < Timer(window)->Interval());
}

}  // namespace

// The slots drive the real check box and button and read the outcome from the status line, the
// recorded dialogs or the timer's remaining time. Most leave the fields blank, so an update stops
// at the first missing one and needs no network.
class AutoUpdateTest : public QObject {
    Q_OBJECT

  private slots:
    void noUpdateAtStartAndTheBoxStartsOff();
    void ticksRunTheQuietUpdateAlsoInTheTray();
    void switchingOffDiscardsTheCount();
    void manualUpdateKeepsTheSchedule();
    void offAndOnAgainStartsANewCount();
    void noTickWhileTheWarningIsOpen();
    void failingTicksAreReportedOneAtATime();
    void noTimersAvailable();
    void theProgramsTimerIsPreciseAndTenMinutes();
};

void AutoUpdateTest::noUpdateAtStartAndTheBoxStartsOff() {
    ShellFixture fixture;
    DialogRecorder dialogs;
    Tfmmain window(App(), fixture.Setup(kShort));
    // What the start posted has run, and with no count no tick can come.
    QCoreApplication::processEvents();
    QVERIFY(!Timer(window)->Running());
    QVERIFY(!Box(window)->isChecked());
    QCOMPARE(Status(window)->text(), "");
    QCOMPARE(dialogs.seen.size(), 0);
}

void AutoUpdateTest::ticksRunTheQuietUpdateAlsoInTheTray() {
    ShellFixture fixture;
    DialogRecorder dialogs;
    Tfmmain window(App(), fixture.Setup(kShort));
    window.show();
    window.hide();  // as minimising leaves it where a tray host runs

    Box(window)->click();
    QVERIFY(Timer(window)->Running());
    // The quiet update reports a missing field in the status line, never in a dialog.
    QTRY_COMPARE(Status(window)->text(), "網域名稱空白");
    // Filling the domain lets the next tick pass that check and stop at the account, which proves
    // that ticks keep coming and read the fields afresh.
    Control<QLineEdit>(window, "ed_userdomain")->setText("host");
    QTRY_COMPARE(Status(window)->text(), "帳號空白");
    QCOMPARE(dialogs.seen.size(), 0);
}

void AutoUpdateTest::switchingOffDiscardsTheCount() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup(kShort));
    Box(window)->click();
    QTRY_COMPARE(Status(window)->text(), "網域名稱空白");

    Box(window)->click();
    QVERIFY(Timer(window)->RemainingTime() < 0ms);
    Status(window)->clear();
    QCoreApplication::processEvents();
    QCOMPARE(Status(window)->text(), "");
}

void AutoUpdateTest::manualUpdateKeepsTheSchedule() {
    ShellFixture fixture;
    DialogRecorder dialogs;
    Tfmmain window(App(), fixture.Setup());
    Box(window)->click();
    AwaitCountRunning(window);
    const auto before = Timer(window)->RemainingTime();
    Control<QPushButton>(window, "Button1")->click();
    QCOMPARE(dialogs.seen.size(), 1);
    QVERIFY(Timer(window)->Running());
    QVERIFY(Timer(window)->RemainingTime() <= before);
}

void AutoUpdateTest::offAndOnAgainStartsANewCount() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    Box(window)->click();
    AwaitCountRunning(window);
    const auto before = Timer(window)->RemainingTime();
    Box(window)->click();
    Box(window)->click();
    QVERIFY(Box(window)->isChecked());
    QVERIFY(Timer(window)->RemainingTime() > before);
}

void AutoUpdateTest::noTickWhileTheWarningIsOpen() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup(kShort));
    QString statusWhileOpen = "not asked";
    DialogRecorder dialogs(QMessageBox::Ok, [&] {
        Status(window)->clear();
        AwaitTwoTicks(window);
        statusWhileOpen = Status(window)->text();
    });
    Box(window)->click();
    Control<QPushButton>(window, "Button1")->click();
    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen[0].text, "網域名稱空白");
    QCOMPARE(statusWhileOpen, "");
    // Dropped ticks leave the schedule running.
    QTRY_COMPARE(Status(window)->text(), "網域名稱空白");
}

void AutoUpdateTest::failingTicksAreReportedOneAtATime() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup(kShort));
    FillFields(window);
    DialogRecorder dialogs(QMessageBox::Ok, [&] { AwaitNextTickDue(window); });
    Box(window)->click();
    QTRY_VERIFY(dialogs.seen.size() >= 2);
    Box(window)->click();
    for (const SeenDialog& dialog : dialogs.seen) {
        QCOMPARE(dialog.depth, 1);
        QCOMPARE(dialog.text,
                 "Socket Error # 10061\r\nConnection refused.\r\rPress OK to ignore and risk data "
                 "corruption.\rPress Cancel to kill the program.");
    }
    QVERIFY(!Box(window)->isChecked());
}

void AutoUpdateTest::noTimersAvailable() {
    ShellFixture fixture;
    // A seam: Qt refuses a negative interval exactly as when the platform has no timer left.
    Tfmmain window(App(), fixture.Setup(-1ms));
    DialogRecorder dialogs;
    const QString expected =
        "No timers available.\r\rPress OK to ignore and risk data corruption.\rPress Cancel to "
        "kill the program.";

    // Has to be announced before the click that causes it. Qt Test also fails the test if the
    // warning does not come, which proves that the start was really tried.
    QTest::ignoreMessage(QtWarningMsg,
                         "QObject::startTimer: Timers cannot have negative intervals");
    Box(window)->click();
    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen[0].text, expected);
    // The box and the presenter stay on although no timer runs, so the user has to switch off and
    // on to try again.
    QVERIFY(Box(window)->isChecked());
    QVERIFY(window.Presenter().TimerOn());

    // Off and on again tries anew.
    Box(window)->click();
    // Still one: switching off a timer that never started reports nothing.
    QCOMPARE(dialogs.seen.size(), 1);
    QTest::ignoreMessage(QtWarningMsg,
                         "QObject::startTimer: Timers cannot have negative intervals");
    Box(window)->click();
    QCOMPARE(dialogs.seen.size(), 2);
    QCOMPARE(dialogs.seen[1].text, expected);
}

void AutoUpdateTest::theProgramsTimerIsPreciseAndTenMinutes() {
    // The program's own setup, with the fixture's folder and password store in place of the
    // user's.
    ShellFixture fixture;
    ShellSetup isolated = fixture.Setup();
    ShellSetup setup = App().MainWindowSetup();
    // Replaced before the window is built, so that the test neither reads nor writes the user's
    // own settings and passwords.
    setup.executablePath = isolated.executablePath;
    setup.secretStore = std::move(isolated.secretStore);
    Tfmmain window(App(), std::move(setup));
    AutoUpdateTimer* timer = Timer(window);
    // 10 minutes * 60 seconds * 1000 = 600000 ms.
    QCOMPARE(timer->Interval(), 600000ms);
    // Qt's default coarse timer may be off by 5 percent, which is up to 30 seconds on ten minutes.
    QCOMPARE(timer->TimerType(), Qt::PreciseTimer);
    Box(window)->click();
    // Leaves one second for the time that passes between the click and this reading.
    QVERIFY(timer->RemainingTime() > 599000ms);
}

TOLVEX_SHELL_TEST_MAIN(AutoUpdateTest)
#include "auto_update_test.moc"
