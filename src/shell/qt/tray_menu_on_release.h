#pragma once

#include <QObject>

class QMenu;

namespace tolvex::shell::qt {

// Opens the tray icon's menu when the right button is released over the icon, not when it goes
// down. Qt's X11 tray icon (an XEmbed window) opens its context menu on the press; this holds
// the press back and opens the menu on the release. Tray hosts that speak StatusNotifierItem draw
// the menu themselves and never pass through here. Installed on the application, as Qt makes the
// icon's window itself, again each time a tray host appears.
class TrayMenuOnRelease : public QObject {
  public:
    TrayMenuOnRelease(QMenu& menu, QObject* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMenu& menu_;
};

}  // namespace tolvex::shell::qt
