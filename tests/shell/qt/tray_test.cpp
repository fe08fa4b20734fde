// The tray icon and minimising to the tray, on a real X desktop with a tray host
// (scripts/with-desktop): Qt's offscreen desktop has no tray.
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

#include "shell_fixture.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;

class TrayTest : public QObject {
    Q_OBJECT

  private slots:
    void trayIconAndItsMenu();
    void minimisingHidesToTheTray();
};

void TrayTest::trayIconAndItsMenu() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    auto* tray = Control<QSystemTrayIcon>(window, "systrayicon");
    QVERIFY(tray->isVisible());
    QCOMPARE(tray->toolTip(), "Tolvex Client");
    const auto argb = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    QCOMPARE(argb(tray->icon().pixmap(32, 32).toImage()), argb(QImage(":/MAINICON.png")));
    QMenu* menu = tray->contextMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->objectName(), "PopupMenu1");
    QStringList entries;
    for (QAction* action : menu->actions()) {
        QVERIFY(!action->isSeparator());
        entries << action->objectName() + "=" + action->text();
    }
    QCOMPARE(entries, QStringList({"MenuItem4=開啟", "MenuItem5=關閉"}));
    QCOMPARE(menu->defaultAction(), nullptr);

    // Clicks on the icon itself are not wired to anything.
    window.show();
    emit tray->activated(QSystemTrayIcon::Trigger);
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(window.isVisible());
    QVERIFY(!menu->isVisible());
}

void TrayTest::minimisingHidesToTheTray() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.setWindowState(Qt::WindowNoState);
    QVERIFY(window.isVisible());

    window.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(window.isHidden());
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QVERIFY(Control<QSystemTrayIcon>(window, "systrayicon")->isVisible());

    TrayMenuItem(window, "MenuItem4")->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QCOMPARE(window.size(), QSize(600, window.menuBar()->height() + 243));
}

TOLVEX_SHELL_TEST_MAIN(TrayTest)
#include "tray_test.moc"
