// The icon's move from an X11 tray (trayer, scripts/with-desktop) to a StatusNotifierItem host
// that starts beside it, a host that the test plays on a session bus of its own.
#include "fake_tray_host.h"
#include "shell_fixture.h"
#include "tray_icon.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;

namespace {

// Whether the X11 tray shows the icon: the window it embeds is there.
bool InTheX11Tray() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "systrayicon-xembed" && widget->isVisible()) return true;
    }
    return false;
}

}  // namespace

class TrayHandoverTest : public QObject {
    Q_OBJECT

  private slots:
    void movesOnceTheStatusNotifierHostShowsIt();
};

// The StatusNotifierItem host is given the icon at once; the X11 tray keeps it until that host
// shows it, and then gives it up, so that the icon is never gone nor shown twice.
void TrayHandoverTest::movesOnceTheStatusNotifierHostShowsIt() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    const auto* tray = Control<TrayIcon>(window, "systrayicon");
    QVERIFY(QTest::qWaitFor([&] { return tray->IsIconShown() && InTheX11Tray(); }, kPatienceMs));

    FakeHost host(QStringLiteral("host"));
    host.Take();
    QVERIFY2(QTest::qWaitFor([&] { return host.queries >= 2; }, kPatienceMs),
             "the new host was never given the icon");
    QVERIFY2(InTheX11Tray(), "the icon left the X11 tray before the new host showed it");
    QVERIFY(tray->IsIconShown());

    host.listing = FakeHost::Listing::TheItem;
    QVERIFY2(QTest::qWaitFor([&] { return !InTheX11Tray(); }, kPatienceMs),
             "the icon stays in the X11 tray beside the new host's");
    QVERIFY(tray->IsIconShown());
}

TOLVEX_TRAY_HOST_TEST_MAIN(TrayHandoverTest)
#include "tray_handover_test.moc"
