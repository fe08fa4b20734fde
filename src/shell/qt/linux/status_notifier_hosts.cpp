#include "status_notifier_hosts.h"

#include <QDBusConnection>

#include "session_bus_call.h"

namespace tolvex::shell::qt {
namespace {

bool IsHostName(const QString& name) {
    return name.startsWith(u"org.kde.StatusNotifierHost-") ||
           name.startsWith(u"org.freedesktop.StatusNotifierHost-");
}

}  // namespace

StatusNotifierHosts::StatusNotifierHosts(QObject* parent) : QObject(parent) {}

void StatusNotifierHosts::Watch() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString daemon = QStringLiteral("org.freedesktop.DBus");
    const QString daemonPath = QStringLiteral("/org/freedesktop/DBus");
    bus.connect(daemon, daemonPath, daemon, QStringLiteral("NameOwnerChanged"), this,
                SLOT(NameOwnerChanged(QString, QString, QString)));
    // From any sender, so that Qt asks the bus for no owner now: the slots take only the
    // followed watcher's.
    const QString path = QString::fromLatin1(kWatcherPath);
    const QString interface = QString::fromLatin1(kWatcherService);
    bus.connect({}, path, interface, QStringLiteral("StatusNotifierHostRegistered"), this,
                SLOT(HostRegistered(QDBusMessage)));
    bus.connect({}, path, interface, QStringLiteral("StatusNotifierHostUnregistered"), this,
                SLOT(HostUnregistered(QDBusMessage)));
    // The bus sends its answer after every announcement made before it, and the later ones
    // after it, so that the names stay right whatever comes first.
    CallOnSessionBus(
        this,
        QDBusMessage::createMethodCall(daemon, daemonPath, daemon, QStringLiteral("ListNames")),
        [this](const QDBusMessage& reply) {
            if (reply.arguments().isEmpty()) return;
            Update([&] {
                for (const QString& name : reply.arguments().first().toStringList()) {
                    if (IsHostName(name)) hostNames_.insert(name);
                }
                namedHostSeen_ = namedHostSeen_ || !hostNames_.isEmpty();
            });
        });
}

void StatusNotifierHosts::Follow(const QString& watcherOwner) {
    Update([&] {
        watcher_ = watcherOwner;
        watcherSaysSo_ = false;
        namedHostSeen_ = !hostNames_.isEmpty();
    });
    if (!watcherOwner.isEmpty()) AskWatcher();
}

bool StatusNotifierHosts::Present() const {
    return !watcher_.isEmpty() && watcherSaysSo_ && (!namedHostSeen_ || !hostNames_.isEmpty());
}

void StatusNotifierHosts::AskWatcher() {
    const QString watcher = watcher_;
    CallOnSessionBus(
        this, WatcherProperty(QStringLiteral("IsStatusNotifierHostRegistered")),
        [this, watcher](const QDBusMessage& reply) {
            if (watcher != watcher_) return;
            // A watcher that cannot tell is taken for a tray.
            const QVariant registered = PropertyValue(reply);
            Update([&] { watcherSaysSo_ = !registered.isValid() || registered.toBool(); });
        });
}

// The watcher's answers and signals arrive in the order it sent them, so each is the news.
void StatusNotifierHosts::HostRegistered(const QDBusMessage& signal) {
    if (signal.service() == watcher_) Update([&] { watcherSaysSo_ = true; });
}

void StatusNotifierHosts::HostUnregistered(const QDBusMessage& signal) {
    // Another host may still be registered.
    if (signal.service() == watcher_) AskWatcher();
}

void StatusNotifierHosts::NameOwnerChanged(const QString& name, const QString& /*oldOwner*/,
                                           const QString& newOwner) {
    if (!IsHostName(name)) return;
    Update([&] {
        if (newOwner.isEmpty()) {
            hostNames_.remove(name);
        } else {
            hostNames_.insert(name);
            namedHostSeen_ = true;
        }
    });
}

void StatusNotifierHosts::Update(const std::function<void()>& change) {
    const bool before = Present();
    change();
    if (Present() != before) emit Changed();
}

}  // namespace tolvex::shell::qt
