#include "tray_icon_keeper.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace tolvex::shell::qt {
namespace {

constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
// How often a desktop with no tray host yet is asked again: rarely enough to cost nothing on a
// desktop that never has one, soon enough for a tray started by hand.
constexpr int kPollMs = 1000;
// A host that is there answers at once; a hung one holds the start no longer than this.
constexpr int kAnswerMs = 1000;
// Qt numbers every icon it makes, also those it makes only to ask whether a tray is there.
constexpr int kMaxIconNumber = 100;
// A restarted host takes its bus name a moment before it answers, longer on a loaded machine;
// this gives it 30 s.
constexpr int kAnnounceTries = 120;
constexpr int kAnnounceRetryMs = 250;

// True when an X11 system tray owns the selection of the X screen that the program is on.
bool X11TrayPresent() {
    // Other platforms may answer for X11 too (offscreen does, with no connection).
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return false;
    // The screen that the toolkit connected to: the one named by DISPLAY, as for every X client.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    xcb_connection_t* connection = x11->connection();
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

QDBusMessage WatcherCall(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService),
                                          QString::fromLatin1(kWatcherPath), interface, method);
}

// Asks the StatusNotifierWatcher for one of its properties.
QDBusMessage WatcherProperty(const char* name) {
    QDBusMessage ask =
        WatcherCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QString::fromLatin1(kWatcherService) << QString::fromLatin1(name);
    return ask;
}

QVariant PropertyValue(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QDBusMessage HostQuestion() { return WatcherProperty("IsStatusNotifierHostRegistered"); }

bool SaysHostRegistered(const QDBusMessage& reply) { return PropertyValue(reply).toBool(); }

QDBusMessage HeldItemsQuestion() { return WatcherProperty("RegisteredStatusNotifierItems"); }

// Whether the watcher's list names the item: by its bus name, alone or followed by a path.
bool Holds(const QDBusMessage& reply, const QString& service) {
    const QStringList items = PropertyValue(reply).toStringList();
    return std::ranges::any_of(items, [&service](const QString& item) {
        return item == service || item.startsWith(service + u'/');
    });
}

// The unique bus name under which Qt serves this process's StatusNotifierItem, once it does.
// Qt serves each icon on a connection of its own, named after the icon and its number in the
// process; the icon's object is on the connection of the icon that is alive.
QString OwnItemService() {
    for (int number = 1; number <= kMaxIconNumber; ++number) {
        const QDBusConnection connection(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                                             .arg(QCoreApplication::applicationPid())
                                             .arg(number));
        if (connection.isConnected() &&
            connection.objectRegisteredAt(QStringLiteral("/StatusNotifierItem")) != nullptr) {
            return connection.baseService();
        }
    }
    return {};
}

}  // namespace

TrayIconKeeper::TrayIconKeeper(std::function<void()> make, QObject* parent)
    : QObject(parent), make_(std::move(make)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &TrayIconKeeper::LookForHost);
}

void TrayIconKeeper::Start() {
    if (X11TrayPresent()) {
        MakeIcon();
        return;
    }
    // Asked once and waited for, so that a host that is already there gets the icon with the
    // window; later the question goes out without waiting.
    if (SaysHostRegistered(
            QDBusConnection::sessionBus().call(HostQuestion(), QDBus::Block, kAnswerMs))) {
        MakeIcon();
        return;
    }
    poll_.start();
}

void TrayIconKeeper::LookForHost() {
    if (made_) return;
    if (X11TrayPresent()) {
        MakeIcon();
        return;
    }
    if (askingHost_) return;
    askingHost_ = true;
    Send(HostQuestion(), [this](const QDBusMessage& reply) {
        askingHost_ = false;
        if (!made_ && SaysHostRegistered(reply)) MakeIcon();
    });
}

void TrayIconKeeper::MakeIcon() {
    made_ = true;
    poll_.stop();
    // The question Qt asks when it makes its first icon, to choose between the two kinds.
    statusNotifierItem_ = SaysHostRegistered(
        QDBusConnection::sessionBus().call(HostQuestion(), QDBus::Block, kAnswerMs));
    make_();
    if (!statusNotifierItem_) return;
    // Announce the icon to every host that takes over the watcher's name.
    hostWatch_ =
        new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(hostWatch_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                announced_ = false;
                ++hostRound_;
                if (!newOwner.isEmpty()) Announce(hostRound_, kAnnounceTries);
            });
    Announce(hostRound_, kAnnounceTries);
}

void TrayIconKeeper::Announce(int round, int triesLeft) {
    const auto retry = [this, round, triesLeft] {
        if (triesLeft <= 1) return;
        QTimer::singleShot(kAnnounceRetryMs, this, [this, round, triesLeft] {
            if (round == hostRound_) Announce(round, triesLeft - 1);
        });
    };
    // Qt takes the item's bus name when it gets round to it, soon after the icon is shown.
    if (itemService_.isEmpty()) itemService_ = OwnItemService();
    if (itemService_.isEmpty()) {
        retry();
        return;
    }
    QDBusMessage registration = WatcherCall(QString::fromLatin1(kWatcherService),
                                            QStringLiteral("RegisterStatusNotifierItem"));
    registration << itemService_;
    // A host that is still starting may accept the item and drop it, so the watcher's list has
    // the last word. A later host has its own round of tries.
    Send(registration, [this, round, retry](const QDBusMessage& reply) {
        if (round != hostRound_) return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            retry();
            return;
        }
        Send(HeldItemsQuestion(), [this, round, retry](const QDBusMessage& items) {
            if (round != hostRound_) return;
            if (Holds(items, itemService_)) {
                announced_ = true;
            } else {
                retry();
            }
        });
    });
}

void TrayIconKeeper::Send(const QDBusMessage& message,
                          std::function<void(const QDBusMessage&)> onReply) {
    auto* pending =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [onReply = std::move(onReply)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                onReply(call->reply());
            });
}

bool TrayIconKeeper::IconShown() const {
    if (!made_) return false;
    if (statusNotifierItem_) return announced_;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace tolvex::shell::qt
