#pragma once

#include <QObject>

namespace tolvex::shell::qt {

// One way of putting the icon into a tray host: a StatusNotifierItem on the session bus, or an
// X11 system tray's embedded window. Each follows its own hosts coming and going from the
// events that announce them, never by asking again and again.
class TrayProtocol : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Starts following the hosts of this kind; Changed() reports what happens from then on.
    virtual void Watch() = 0;
    // True while a host of this kind is running.
    virtual bool HostPresent() const = 0;
    // Whether the icon belongs in this kind of host: while wanted it is placed into every host
    // that appears; unwanted, it is taken out.
    virtual void SetWanted(bool wanted) = 0;
    // True while the icon sits in a running host.
    virtual bool IsShown() const = 0;

  signals:
    void Changed();
};

}  // namespace tolvex::shell::qt
