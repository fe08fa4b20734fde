#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

namespace tolvex::shell::qt {

// Whether a StatusNotifierHost runs beside the running StatusNotifierWatcher, to draw the items
// it holds. The watcher's word (IsStatusNotifierHostRegistered and its signals) is not enough:
// some watchers say yes whatever runs (Plasma's, in kded5, which outlives plasmashell). A host
// that names itself on the bus as the protocol asks (org.kde.StatusNotifierHost-..., or
// org.freedesktop....) is followed by that name; once one has, the hosts are there only while
// such a name is. A watcher that is its own host (GNOME Shell's) names none and is taken at its
// word. Everything is learnt from the bus's announcements, a question to the bus at start and
// one to each watcher that appears, never by asking again and again.
class StatusNotifierHosts : public QObject {
    Q_OBJECT

  public:
    explicit StatusNotifierHosts(QObject* parent);

    // Starts following the bus's announcements of host names.
    void Watch();
    // Follows the watcher that owns the watcher's name now (empty: none runs).
    void Follow(const QString& watcherOwner);
    // True while a host runs beside the followed watcher.
    bool Present() const;

  signals:
    void Changed();

  private slots:
    void HostRegistered(const QDBusMessage& signal);
    void HostUnregistered(const QDBusMessage& signal);
    void NameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

  private:
    void AskWatcher();
    void Update(const std::function<void()>& change);

    QString watcher_;
    bool watcherSaysSo_ = false;
    bool namedHostSeen_ = false;  // a host name has been owned while this watcher ran
    QSet<QString> hostNames_;
};

}  // namespace tolvex::shell::qt
