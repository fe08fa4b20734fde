#include "session_bus_call.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <utility>

namespace tolvex::shell::qt {

QDBusMessage WatcherCall(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService),
                                          QString::fromLatin1(kWatcherPath), interface, method);
}

QDBusMessage WatcherProperty(const QString& property) {
    QDBusMessage get =
        WatcherCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kWatcherService) << property;
    return get;
}

QVariant PropertyValue(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

void CallOnSessionBus(QObject* context, const QDBusMessage& message,
                      std::function<void(const QDBusMessage&)> onReply) {
    auto* pending =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), context);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, context,
                     [onReply = std::move(onReply)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         onReply(call->reply());
                     });
}

}  // namespace tolvex::shell::qt
