#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace tolvex::shell::qt {

// Brings the tray icon into the first tray host that appears, an X11 system tray (XEmbed) or a
// StatusNotifierItem host, and keeps it there when that host restarts. Qt decides once per
// process, when its first tray icon is made, which of the two kinds it speaks, and makes an
// X11 icon when neither is there yet; so the icon is made only once a host is there. Qt brings
// an X11 icon back into a restarted tray by itself; a restarted StatusNotifierItem host is
// re-announced here, as Qt's one try comes before the new host can answer.
class TrayIconKeeper : public QObject {
  public:
    // make builds the icon and shows it; it runs once, from Start() or later from the event
    // loop, when a tray host is there.
    TrayIconKeeper(std::function<void()> make, QObject* parent);

    // Makes the icon now if a tray host is there, else as soon as one appears.
    void Start();

    // True while the icon sits in a tray host that is running.
    bool IconShown() const;

  private:
    void LookForHost();
    void MakeIcon();
    void Announce(int round, int triesLeft);
    // Sends message on the session bus without waiting; onReply gets the answer or the error.
    void Send(const QDBusMessage& message, std::function<void(const QDBusMessage&)> onReply);

    std::function<void()> make_;
    QTimer poll_;
    bool made_ = false;
    bool askingHost_ = false;
    // Set when the icon is a StatusNotifierItem: the name Qt serves it under, and whether the
    // running host has taken it.
    bool statusNotifierItem_ = false;
    QString itemService_;
    bool announced_ = false;
    int hostRound_ = 0;  // counts the hosts that took the watcher's name
    QDBusServiceWatcher* hostWatch_ = nullptr;
};

}  // namespace tolvex::shell::qt
