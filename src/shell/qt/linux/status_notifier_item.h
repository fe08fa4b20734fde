#pragma once

#include <QString>

#include "tray_protocol.h"

class QIcon;
class QMenu;

namespace tolvex::shell::qt {

class DBusMenu;
class StatusNotifierHosts;
class StatusNotifierObject;

// The icon as a StatusNotifierItem: served on the session bus under the program's own
// connection and registered with each StatusNotifierWatcher that takes the watcher's name. The
// bus announces every new owner of that name (NameOwnerChanged), so nothing is asked while no
// host runs. The icon counts as shown only while a host holds it, which the watcher alone does
// not tell (StatusNotifierHosts).
class StatusNotifierItem : public TrayProtocol {
  public:
    StatusNotifierItem(const QIcon& icon, const QString& toolTip, QMenu& menu, QObject* parent);

    void Watch() override;
    bool HostPresent() const override;
    void SetWanted(bool wanted) override;
    bool IsShown() const override { return registered_; }

  private:
    void OwnerChanged(const QString& newOwner);
    void HostsChanged();
    void Register(int round, int triesLeft);

    StatusNotifierObject* object_;
    DBusMenu* menu_;
    StatusNotifierHosts* hosts_;
    QString watcherOwner_;  // the unique name of the running watcher, empty while none runs
    bool wanted_ = false;
    bool exported_ = false;
    bool registered_ = false;
    int round_ = 0;  // counts the watchers that took the name, so a late answer is told apart
};

}  // namespace tolvex::shell::qt
