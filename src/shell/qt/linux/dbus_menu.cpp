#include "dbus_menu.h"

#include <QAction>
#include <QDBusMetaType>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace tolvex::shell::qt {

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    // The children go as variants, each holding a layout item of its own.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children) {
        argument << QDBusVariant(QVariant::fromValue(child));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

void RegisterDBusMenuTypes() {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
    qDBusRegisterMetaType<QList<int>>();
}

DBusMenu::DBusMenu(QMenu& menu, QObject* parent) : QObject(parent), menu_(menu) {
    RegisterDBusMenuTypes();
}

bool DBusMenu::Exists(int id) const { return id >= 0 && id <= menu_.actions().size(); }

QVariantMap DBusMenu::Properties(int id) const {
    if (id == 0) return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    const QAction* action = menu_.actions().at(id - 1);
    if (action->isSeparator()) return {{QStringLiteral("type"), QStringLiteral("separator")}};
    // The captions hold no underscore, which a host would take for an access-key marker.
    return {{QStringLiteral("label"), action->text()},
            {QStringLiteral("enabled"), action->isEnabled()},
            {QStringLiteral("visible"), action->isVisible()}};
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& /*propertyNames*/,
                         DBusMenuLayoutItem& layout) {
    layout = {};
    if (!Exists(parentId)) return 1;
    layout.id = parentId;
    layout.properties = Properties(parentId);
    // Only the root has entries below it; a depth of 0 asks for the item alone.
    if (parentId == 0 && recursionDepth != 0) {
        for (int id = 1; id <= menu_.actions().size(); ++id) {
            layout.children.append({id, Properties(id), {}});
        }
    }
    return 1;
}

DBusMenuItemPropertiesList DBusMenu::GetGroupProperties(const QList<int>& ids,
                                                        const QStringList& /*propertyNames*/) {
    DBusMenuItemPropertiesList items;
    for (int id : ids) {
        if (Exists(id)) items.append({id, Properties(id)});
    }
    return items;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    return QDBusVariant(Exists(id) ? Properties(id).value(name) : QVariant());
}

bool DBusMenu::Click(int id, const QString& eventId) {
    if (!Exists(id)) return false;
    if (id == 0 || eventId != QStringLiteral("clicked")) return true;
    // From the event loop: "關閉" ends the program, which must not happen inside the call.
    QPointer<QAction> action = menu_.actions().at(id - 1);
    QTimer::singleShot(0, this, [action] {
        if (action != nullptr && action->isEnabled()) action->trigger();
    });
    return true;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant& /*data*/,
                     uint /*timestamp*/) {
    Click(id, eventId);
}

QList<int> DBusMenu::EventGroup(const DBusMenuEventList& events) {
    QList<int> unknown;
    for (const DBusMenuEvent& event : events) {
        if (!Click(event.id, event.eventId)) unknown.append(event.id);
    }
    return unknown;
}

bool DBusMenu::AboutToShow(int /*id*/) { return false; }

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    idErrors.clear();
    for (int id : ids) {
        if (!Exists(id)) idErrors.append(id);
    }
    return {};
}

}  // namespace tolvex::shell::qt
