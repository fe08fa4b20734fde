// How the StatusNotifierWatchers of the tray hosts write an item in their list, and that a list
// entry of another connection, or of another object of this one, is not taken for the item.
#include "listed_item.h"

#include <QtTest>

using namespace tolvex::shell::qt;

class ListedItemTest : public QObject {
    Q_OBJECT

  private slots:
    void entriesOfTheWatchers_data();
    void entriesOfTheWatchers();
};

void ListedItemTest::entriesOfTheWatchers_data() {
    QTest::addColumn<QString>("listed");
    QTest::addColumn<bool>("isTheItem");
    QTest::newRow("the bus name alone") << ":1.22" << true;
    QTest::newRow("name and path") << ":1.22/StatusNotifierItem" << true;
    QTest::newRow("name @ path (GNOME's AppIndicator extension)")
        << ":1.22@/StatusNotifierItem" << true;
    QTest::newRow("the path alone") << "/StatusNotifierItem" << true;
    QTest::newRow("another connection whose name starts alike") << ":1.220" << false;
    QTest::newRow("another connection, with the path") << ":1.220@/StatusNotifierItem" << false;
    QTest::newRow("another object of this connection") << ":1.22/org/ayatana/Item" << false;
    QTest::newRow("another object, @") << ":1.22@/org/ayatana/Item" << false;
    QTest::newRow("another path alone") << "/org/ayatana/NotificationItem/x" << false;
    QTest::newRow("name and @ with no path") << ":1.22@" << false;
}

void ListedItemTest::entriesOfTheWatchers() {
    QFETCH(QString, listed);
    QFETCH(bool, isTheItem);
    QCOMPARE(ListedItemIs(listed, u":1.22", u"/StatusNotifierItem"), isTheItem);
}

QTEST_APPLESS_MAIN(ListedItemTest)
#include "listed_item_test.moc"
