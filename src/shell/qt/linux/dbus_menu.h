#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QMenu;

namespace tolvex::shell::qt {

// One entry of a menu as com.canonical.dbusmenu carries it, with the entries below it.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// The properties of one entry, as GetGroupProperties answers.
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

// One event of an EventGroup call.
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

// A flat QMenu served as com.canonical.dbusmenu, for tray hosts that draw the item's menu
// themselves. Entry n of the menu has the id n (the root is 0); a host's "clicked" event
// triggers the entry's action from the event loop, after the call has been answered. The menu's
// entries do not change while the program runs, so the layout keeps revision 1.
class DBusMenu : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

  public:
    DBusMenu(QMenu& menu, QObject* parent);

    uint Version() const { return 3; }
    QString TextDirection() const { return QStringLiteral("ltr"); }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

  public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   tolvex::shell::qt::DBusMenuLayoutItem& layout);
    tolvex::shell::qt::DBusMenuItemPropertiesList GetGroupProperties(
        const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<tolvex::shell::qt::DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

  signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

  private:
    QVariantMap Properties(int id) const;
    bool Exists(int id) const;
    bool Click(int id, const QString& eventId);

    QMenu& menu_;
};

// Makes the types above known to Qt's D-Bus; safe to call more than once.
void RegisterDBusMenuTypes();

}  // namespace tolvex::shell::qt

Q_DECLARE_METATYPE(tolvex::shell::qt::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(tolvex::shell::qt::DBusMenuItemProperties)
Q_DECLARE_METATYPE(tolvex::shell::qt::DBusMenuEvent)
