#pragma once

#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <functional>

class QObject;

namespace tolvex::shell::qt {

// The StatusNotifierWatcher's bus name, which is also its interface's, and its object.
inline constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
inline constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

// A call of method of interface on the running StatusNotifierWatcher.
QDBusMessage WatcherCall(const QString& interface, const QString& method);
// A call that reads one property of the watcher.
QDBusMessage WatcherProperty(const QString& property);
// The value of a property read by WatcherProperty; an invalid QVariant when the call failed.
QVariant PropertyValue(const QDBusMessage& reply);

// Sends message on the session bus without waiting; onReply gets the answer or the error, on
// context's thread, unless context is gone by then.
void CallOnSessionBus(QObject* context, const QDBusMessage& message,
                      std::function<void(const QDBusMessage&)> onReply);

}  // namespace tolvex::shell::qt
