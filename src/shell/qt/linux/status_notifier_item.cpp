#include "status_notifier_item.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <algorithm>

#include "dbus_menu.h"
#include "listed_item.h"
#include "session_bus_call.h"
#include "status_notifier_hosts.h"
#include "status_notifier_object.h"

namespace tolvex::shell::qt {
namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
// A watcher takes its bus name a moment before it answers, and a host that is still starting
// may accept the item and drop it; so a new watcher is asked again, for up to 30 s.
constexpr int kRegisterTries = 120;
constexpr int kRegisterRetryMs = 250;

// Whether the watcher's list of items names this connection's item.
bool Holds(const QDBusMessage& reply, const QString& service) {
    const QStringList items = PropertyValue(reply).toStringList();
    return std::ranges::any_of(items, [&service](const QString& item) {
        return ListedItemIs(item, service, QString::fromLatin1(kItemPath));
    });
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, const QString& toolTip, QMenu& menu,
                                       QObject* parent)
    : TrayProtocol(parent),
      object_(new StatusNotifierObject(icon, toolTip, menu, this)),
      menu_(new DBusMenu(menu, this)),
      hosts_(new StatusNotifierHosts(this)) {
    connect(hosts_, &StatusNotifierHosts::Changed, this, &StatusNotifierItem::HostsChanged);
}

void StatusNotifierItem::Watch() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    hosts_->Watch();
    auto* watch = new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), bus,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watch, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                OwnerChanged(newOwner);
            });
    // Asked once, so that a host already running is known before the window shows; from here
    // on the bus reports every change.
    const QString owner = bus.interface()->serviceOwner(QString::fromLatin1(kWatcherService));
    if (!owner.isEmpty()) OwnerChanged(owner);
}

bool StatusNotifierItem::HostPresent() const {
    return !watcherOwner_.isEmpty() && hosts_->Present();
}

void StatusNotifierItem::OwnerChanged(const QString& newOwner) {
    watcherOwner_ = newOwner;
    registered_ = false;
    ++round_;
    // Registered once the watcher's hosts are known.
    hosts_->Follow(newOwner);
}

void StatusNotifierItem::HostsChanged() {
    // A host that comes reads the watcher's items; registering again makes sure that the
    // watcher has kept this one.
    registered_ = false;
    ++round_;
    if (wanted_ && HostPresent()) Register(round_, kRegisterTries);
    emit Changed();
}

void StatusNotifierItem::SetWanted(bool wanted) {
    if (wanted == wanted_) return;
    wanted_ = wanted;
    if (!wanted) {
        // No watcher forgets an item before its connection ends; a later one is not told.
        ++round_;
        return;
    }
    if (!exported_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        exported_ = bus.registerObject(QString::fromLatin1(kItemPath), object_,
                                       QDBusConnection::ExportAllContents) &&
                    bus.registerObject(QString::fromLatin1(StatusNotifierObject::kMenuPath), menu_,
                                       QDBusConnection::ExportAllContents);
        if (!exported_) return;
    }
    if (HostPresent()) Register(++round_, kRegisterTries);
}

void StatusNotifierItem::Register(int round, int triesLeft) {
    const auto retry = [this, round, triesLeft] {
        if (triesLeft <= 1) return;
        QTimer::singleShot(kRegisterRetryMs, this, [this, round, triesLeft] {
            if (round == round_) Register(round, triesLeft - 1);
        });
    };
    const QString service = QDBusConnection::sessionBus().baseService();
    QDBusMessage registration = WatcherCall(QString::fromLatin1(kWatcherService),
                                            QStringLiteral("RegisterStatusNotifierItem"));
    registration << service;
    CallOnSessionBus(this, registration, [this, round, retry, service](const QDBusMessage& reply) {
        if (round != round_) return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            retry();
            return;
        }
        CallOnSessionBus(this, WatcherProperty(QStringLiteral("RegisteredStatusNotifierItems")),
                         [this, round, retry, service](const QDBusMessage& list) {
                             if (round != round_) return;
                             if (!Holds(list, service)) {
                                 retry();
                                 return;
                             }
                             registered_ = true;
                             emit Changed();
                         });
    });
}

}  // namespace tolvex::shell::qt
