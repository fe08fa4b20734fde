#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QPointer>
#include <QString>

#include "tray_protocol.h"

class QMenu;

namespace tolvex::shell::qt {

class XEmbedIconWindow;

// The icon in an X11 system tray: a window of the program that the tray embeds (XEmbed). The
// tray is whoever owns the screen's tray selection; the X server reports each change of its
// owner (XFixes selection events), so nothing is asked while no tray runs. A window that a
// departed tray leaves behind is destroyed, and each new tray gets a new one.
class XEmbedTrayIcon : public TrayProtocol, private QAbstractNativeEventFilter {
  public:
    XEmbedTrayIcon(const QIcon& icon, const QString& toolTip, QMenu& menu, QObject* parent);
    ~XEmbedTrayIcon() override;

    void Watch() override;
    bool HostPresent() const override { return owner_ != XCB_WINDOW_NONE; }
    void SetWanted(bool wanted) override;
    bool IsShown() const override { return embedded_; }

  private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void OwnerChanged(xcb_window_t owner);
    void Dock();
    void Undock();
    xcb_atom_t Atom(const char* name) const;

    QIcon icon_;
    QString toolTip_;
    QMenu& menu_;
    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    uint8_t selectionNotify_ = 0;  // the response type of XFixes' selection event
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    bool wanted_ = false;
    bool embedded_ = false;
    QPointer<XEmbedIconWindow> window_;
};

}  // namespace tolvex::shell::qt
