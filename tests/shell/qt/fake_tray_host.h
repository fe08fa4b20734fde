// A tray host that a test plays on a session bus of the test's own: no desktop's host runs in the
// tests, and a real one would not let a test choose its answers.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QtTest>

#include "application.h"
#include "keyring.h"

namespace tolvex::shell::qt::test {

inline constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
inline constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
// Long enough for anything the test waits for on a loaded machine.
inline constexpr int kPatienceMs = 20000;

// A StatusNotifierWatcher on a connection of its own, answering as the test tells it, and a
// host that reads the item that registered with it.
class FakeHost : public QDBusVirtualObject {
  public:
    enum class Listing { Nothing, TheItem, Failure };  // what the query for the items gives

    explicit FakeHost(const QString& name)
        : name_(name), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {
        bus_.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), this);
    }
    ~FakeHost() override {
        bus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(name_);
    }
    // Takes the watcher's name, or waits in line for it.
    void Take(bool inLine = false) {
        bus_.interface()->registerService(QString::fromLatin1(kWatcherName),
                                          inLine ? QDBusConnectionInterface::QueueService
                                                 : QDBusConnectionInterface::DontQueueService);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.member() == QStringLiteral("RegisterStatusNotifierItem")) {
            item = message.arguments().value(0).toString();
            bus.send(message.createReply());
            return true;
        }
        if (message.member() == QStringLiteral("Get") &&
            message.arguments().value(1).toString() ==
                QStringLiteral("IsStatusNotifierHostRegistered")) {
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
            return true;
        }
        if (message.member() == QStringLiteral("Get")) {
            ++queries;
            if (listing == Listing::Failure) {
                bus.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("not yet")));
            } else {
                const QStringList items =
                    listing == Listing::TheItem ? QStringList{item} : QStringList{};
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(items))));
            }
            return true;
        }
        return false;
    }

    // A call to the registered item, answered while the test's event loop serves the item.
    QDBusMessage CallItem(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(item, path, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = bus_.asyncCall(call);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, kPatienceMs)) {
            qFatal("the item did not answer %s", qPrintable(method));
        }
        return pending.reply();
    }
    QVariantMap ItemProperties() {
        const QDBusMessage reply =
            CallItem(QStringLiteral("/StatusNotifierItem"),
                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                     {QString::fromLatin1(kItemInterface)});
        return qdbus_cast<QVariantMap>(reply.arguments().value(0));
    }

    Listing listing = Listing::Nothing;
    bool hostRegistered = true;  // what the watcher says of its hosts
    QString item;                // the service that registered its item
    int queries = 0;

  private:
    QString name_;
    QDBusConnection bus_;
};

}  // namespace tolvex::shell::qt::test

// QTEST_MAIN with the program's application object, on the test's own session bus in place of
// the one it was started in, set before anything connects.
#define TOLVEX_TRAY_HOST_TEST_MAIN(TestClass)                         \
    int main(int argc, char** argv) {                                 \
        const tolvex::settings::testing::BusWithoutSecretService bus; \
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());   \
        tolvex::shell::qt::Application app(argc, argv);               \
        TestClass test;                                               \
        return QTest::qExec(&test, argc, argv);                       \
    }
