#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QMenu;

namespace tolvex::shell::qt {

class TrayProtocol;

// The program's tray icon, with its picture, tooltip and menu, in whichever tray host runs: a
// StatusNotifierItem host or an X11 system tray. Once shown, it goes into the first host that
// appears, moves to a host of the other kind when its own goes away, follows every host that
// starts later, and moves from an X11 tray to a StatusNotifierItem host that starts beside it.
// Hosts are followed from the events that announce them, never by asking again and again. The
// menu opens when the right button is released over the icon, or when a host asks for it; the
// icon itself reacts to no click.
class TrayIcon : public QObject {
    Q_OBJECT

  public:
    TrayIcon(const QIcon& icon, const QString& toolTip, QMenu& menu, QObject* parent);

    // Shows the icon, now in a running host or else as soon as one appears. Showing it again
    // does nothing.
    void Show();
    // True while the icon sits in a running tray host.
    bool IsIconShown() const { return shown_; }

    QIcon Icon() const { return icon_; }
    QString ToolTip() const { return toolTip_; }
    QMenu& Menu() const { return menu_; }

  signals:
    // The icon went into a host (true) or its host went away and no other holds it (false).
    void IconShownChanged(bool shown);

  private:
    void Choose();

    QIcon icon_;
    QString toolTip_;
    QMenu& menu_;
    // In the order of preference when hosts of both kinds run at once.
    QList<TrayProtocol*> protocols_;
    TrayProtocol* current_ = nullptr;
    bool showing_ = false;
    bool choosing_ = false;
    bool shown_ = false;
};

}  // namespace tolvex::shell::qt
