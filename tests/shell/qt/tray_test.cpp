// The tray icon and minimising to the tray, on a real X desktop with an X11 tray host, trayer
// (scripts/with-desktop): Qt's offscreen desktop has no tray. The StatusNotifierItem hosts are
// tried by tests/desktop/tray-test.
#include <QMenu>
#include <QMenuBar>

#include "shell_fixture.h"
#include "tray_icon.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;

// Each slot builds its own fixture and window, so no icon, menu or window state carries over from
// one test to the next.
class TrayTest : public QObject {
    Q_OBJECT

  private slots:
    void trayIconAndItsMenu();
    void onlyTheRightButtonsReleaseOpensTheMenu_data();
    void onlyTheRightButtonsReleaseOpensTheMenu();
    void minimisingHidesToTheTray();
};

namespace {

// The window that the X11 tray has embedded, once it has.
QWidget* EmbeddedIcon(Tfmmain& window) {
    // Embedding is done by another process, so the event loop has to run until the icon reports
    // itself shown. A timeout ends the program through qFatal, because QVERIFY returns without a
    // value and cannot be used in a function that returns a pointer.
    if (!QTest::qWaitFor([&] { return Control<TrayIcon>(window, "systrayicon")->IsIconShown(); })) {
        qFatal("the tray never embedded the icon");
    }
    // The icon's window is a top-level widget of its own, so it is looked up by object name among
    // those of the application and not among the main window's children.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "systrayicon-xembed") return widget;
    }
    qFatal("no icon window");
}

}  // namespace

void TrayTest::trayIconAndItsMenu() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    auto* tray = Control<TrayIcon>(window, "systrayicon");
    QWidget* icon = EmbeddedIcon(window);
    QCOMPARE(tray->ToolTip(), "Tolvex Client");
    QCOMPARE(icon->toolTip(), "Tolvex Client");
    // Images of different pixel formats compare unequal even when they look the same, so both
    // sides are brought to one format first.
    const auto argb = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    QCOMPARE(argb(tray->Icon().pixmap(32, 32).toImage()), argb(QImage(":/MAINICON.png")));
    QMenu& menu = tray->Menu();
    QCOMPARE(menu.objectName(), "PopupMenu1");
    QStringList entries;
    for (QAction* action : menu.actions()) {
        QVERIFY(!action->isSeparator());
        entries << action->objectName() + "=" + action->text();
    }
    QCOMPARE(entries, QStringList({"MenuItem4=開啟", "MenuItem5=關閉"}));
    // A default action would be drawn in bold and mark one entry as preferred; the menu has none.
    QCOMPARE(menu.defaultAction(), nullptr);
}

void TrayTest::onlyTheRightButtonsReleaseOpensTheMenu_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << "left click" << false;
    QTest::newRow("double click") << "double click" << false;
    QTest::newRow("middle click") << "middle click" << false;
    // Together with the next row this pins the moment of opening: the press alone leaves the menu
    // closed, and press plus release opens it.
    QTest::newRow("right button pressed, not yet released") << "right press" << false;
    QTest::newRow("right button released") << "right click" << true;
}

void TrayTest::onlyTheRightButtonsReleaseOpensTheMenu() {
    QFETCH(QString, action);
    QFETCH(bool, opens);
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QWidget* icon = EmbeddedIcon(window);
    QMenu& menu = Control<TrayIcon>(window, "systrayicon")->Menu();
    const QPoint middle = icon->rect().center();
    if (action == "left click") QTest::mouseClick(icon, Qt::LeftButton, {}, middle);
    if (action == "double click") QTest::mouseDClick(icon, Qt::LeftButton, {}, middle);
    if (action == "middle click") QTest::mouseClick(icon, Qt::MiddleButton, {}, middle);
    if (action == "right press") QTest::mousePress(icon, Qt::RightButton, {}, middle);
    if (action == "right click") QTest::mouseClick(icon, Qt::RightButton, {}, middle);
    // Read without waiting: the menu has to be open when the delivery of the mouse event returns.
    // A handler that ran the menu modally would block inside the click above.
    QCOMPARE(menu.isVisible(), opens);
    if (opens) menu.close();
    // Holds for every row: no click on the icon hides the main window.
    QVERIFY(window.isVisible());
}

void TrayTest::minimisingHidesToTheTray() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Called for its wait alone. The icon has to be in the tray before the window is minimised
    // into it.
    EmbeddedIcon(window);

    // The counter-case: a state without the minimised flag must leave the window on screen.
    window.setWindowState(Qt::WindowNoState);
    QVERIFY(window.isVisible());

    window.setWindowState(Qt::WindowMinimized);
    // Hiding may come only after the state change has been processed, so this polls. The state
    // must then be back to normal, or the window would still count as minimised when it is shown
    // again.
    QTRY_VERIFY(window.isHidden());
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QVERIFY(Control<TrayIcon>(window, "systrayicon")->IsIconShown());

    TrayMenuItem(window, "MenuItem4")->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    // The trip through the tray must not change the size. The menu bar's height depends on style
    // and font, so it is measured and added to the fixed 243 pixels below it.
    QCOMPARE(window.size(), QSize(600, window.menuBar()->height() + 243));
}

TOLVEX_SHELL_TEST_MAIN(TrayTest)
#include "tray_test.moc"
