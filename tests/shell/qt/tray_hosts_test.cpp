// The tray icon as a StatusNotifierItem, seen from a host that the test plays: when it counts as
// shown, and the item and its menu as hosts read them.
#include <QMenu>
#include <memory>

#include "fake_tray_host.h"
#include "shell_fixture.h"
#include "tray_icon.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;

namespace {

// The widths of an icon's pictures, a(iiay), read from where the argument stands.
QList<int> ReadPictureWidths(const QDBusArgument& argument) {
    QList<int> widths;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray argb;
        argument.beginStructure();
        argument >> width >> height >> argb;
        argument.endStructure();
        widths << width;
    }
    argument.endArray();
    return widths;
}

QList<int> PictureWidths(const QVariant& pictures) {
    return ReadPictureWidths(pictures.value<QDBusArgument>());
}

// A tooltip's title and text, (sa(iiay)ss).
QStringList ToolTipTexts(const QVariant& toolTip) {
    const auto argument = toolTip.value<QDBusArgument>();
    QString icon, title, text;
    argument.beginStructure();
    argument >> icon;
    ReadPictureWidths(argument);
    argument >> title >> text;
    argument.endStructure();
    return {title, text};
}

}  // namespace

class TrayHostsTest : public QObject {
    Q_OBJECT

  private slots:
    void shownOnlyOnceTheWatcherListsTheItem();
    void aNewWatcherMustListTheItemAgain();
    void theItemAsAHostReadsIt();
    void theMenuAsAHostReadsIt();
    void theMenuOpensWhereTheHostSays_data();
    void theMenuOpensWhereTheHostSays();
};

void TrayHostsTest::shownOnlyOnceTheWatcherListsTheItem() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    const auto* tray = Control<TrayIcon>(window, "systrayicon");
    FakeHost host(QStringLiteral("host"));
    host.listing = FakeHost::Listing::Failure;
    host.Take();
    // A failed query is asked again; until the item is listed the icon is not shown.
    QVERIFY(QTest::qWaitFor([&] { return host.queries >= 2; }, kPatienceMs));
    QVERIFY(!tray->IsIconShown());
    host.listing = FakeHost::Listing::Nothing;
    const int asked = host.queries;
    QVERIFY(QTest::qWaitFor([&] { return host.queries >= asked + 2; }, kPatienceMs));
    QVERIFY(!tray->IsIconShown());
    host.listing = FakeHost::Listing::TheItem;
    QVERIFY(QTest::qWaitFor([&] { return tray->IsIconShown(); }, kPatienceMs));
}

// A host that takes the watcher's name from the one that held the icon (a panel started again)
// has not shown the icon until it lists it.
void TrayHostsTest::aNewWatcherMustListTheItemAgain() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    const auto* tray = Control<TrayIcon>(window, "systrayicon");
    auto first = std::make_unique<FakeHost>(QStringLiteral("first"));
    first->listing = FakeHost::Listing::TheItem;
    first->Take();
    QVERIFY(QTest::qWaitFor([&] { return tray->IsIconShown(); }, kPatienceMs));
    FakeHost second(QStringLiteral("second"));
    second.Take(true);
    first.reset();
    QVERIFY(QTest::qWaitFor([&] { return second.queries >= 2; }, kPatienceMs));
    QVERIFY(!tray->IsIconShown());
    second.listing = FakeHost::Listing::TheItem;
    QVERIFY(QTest::qWaitFor([&] { return tray->IsIconShown(); }, kPatienceMs));
}

void TrayHostsTest::theItemAsAHostReadsIt() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    FakeHost host(QStringLiteral("host"));
    host.Take();
    QVERIFY(QTest::qWaitFor([&] { return !host.item.isEmpty(); }, kPatienceMs));
    const QVariantMap item = host.ItemProperties();
    QCOMPARE(item.value("Category").toString(), "ApplicationStatus");
    QCOMPARE(item.value("Title").toString(), "Tolvex Client");
    QCOMPARE(item.value("ItemIsMenu").toBool(), false);
    QCOMPARE(ToolTipTexts(item.value("ToolTip")), QStringList({"Tolvex Client", ""}));
    // A picture for each size that hosts draw, so that none scales a small one up.
    const QList<int> widths = PictureWidths(item.value("IconPixmap"));
    for (int drawn : {16, 22, 32})
        QVERIFY2(widths.contains(drawn), qPrintable(QString::number(drawn)));
}

// The entries a host draws from the item's menu, and only a click triggers one.
void TrayHostsTest::theMenuAsAHostReadsIt() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    FakeHost host(QStringLiteral("host"));
    host.Take();
    QVERIFY(QTest::qWaitFor([&] { return !host.item.isEmpty(); }, kPatienceMs));
    const QString menuPath = host.ItemProperties().value("Menu").value<QDBusObjectPath>().path();
    const QString menu = QStringLiteral("com.canonical.dbusmenu");
    const QDBusMessage layout =
        host.CallItem(menuPath, menu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    const auto root = layout.arguments().value(1).value<QDBusArgument>();
    int rootId = -1;
    QVariantMap rootProperties;
    QStringList labels;
    root.beginStructure();
    root >> rootId >> rootProperties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const auto entry = child.variant().value<QDBusArgument>();
        int id = 0;
        QVariantMap properties;
        entry.beginStructure();
        entry >> id >> properties;
        entry.endStructure();
        labels << QString::number(id) + "=" + properties.value("label").toString();
    }
    root.endArray();
    root.endStructure();
    QCOMPARE(rootProperties.value("children-display").toString(), "submenu");
    QCOMPARE(labels, QStringList({"1=開啟", "2=關閉"}));

    QSignalSpy opened(TrayMenuItem(window, "MenuItem4"), &QAction::triggered);
    QSignalSpy closed(TrayMenuItem(window, "MenuItem5"), &QAction::triggered);
    const auto event = [&](int id, const char* kind) {
        host.CallItem(menuPath, menu, QStringLiteral("Event"),
                      {id, QString::fromLatin1(kind), QVariant::fromValue(QDBusVariant(0)), 0u});
    };
    // The pointer passes over both entries, then 開啟 is clicked: it alone is triggered, and
    // triggered from the event loop, after anything the hovering would have set off.
    event(2, "hovered");
    event(1, "hovered");
    event(1, "clicked");
    QVERIFY(QTest::qWaitFor([&] { return opened.count() == 1; }, kPatienceMs));
    QCOMPARE(closed.count(), 0);
}

void TrayHostsTest::theMenuOpensWhereTheHostSays_data() {
    QTest::addColumn<QPoint>("given");
    QTest::addColumn<QPoint>("opensAt");
    QTest::newRow("at the point given") << QPoint(120, 90) << QPoint(120, 90);
    QTest::newRow("no point: at the pointer") << QPoint(0, 0) << QPoint(300, 200);
}

void TrayHostsTest::theMenuOpensWhereTheHostSays() {
    QFETCH(QPoint, given);
    QFETCH(QPoint, opensAt);
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    FakeHost host(QStringLiteral("host"));
    host.Take();
    QVERIFY(QTest::qWaitFor([&] { return !host.item.isEmpty(); }, kPatienceMs));
    QCursor::setPos(300, 200);
    QMenu& menu = Control<TrayIcon>(window, "systrayicon")->Menu();
    host.CallItem(QStringLiteral("/StatusNotifierItem"), QString::fromLatin1(kItemInterface),
                  QStringLiteral("ContextMenu"), {given.x(), given.y()});
    QVERIFY(QTest::qWaitFor([&] { return menu.isVisible(); }, kPatienceMs));
    QCOMPARE(menu.pos(), opensAt);
    menu.close();
}

TOLVEX_TRAY_HOST_TEST_MAIN(TrayHostsTest)
#include "tray_hosts_test.moc"
