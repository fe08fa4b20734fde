/*
 * Watches the application's events for right-button presses and releases on the tray icon's widget
 * and swallows both, popping up the menu at the pointer on the release.
 */
#include "tray_menu_on_release.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace tolvex::shell::qt {

TrayMenuOnRelease::TrayMenuOnRelease(QMenu& menu, QObject* parent) : QObject(parent), menu_(menu) {
    qApp->installEventFilter(this);
}

bool TrayMenuOnRelease::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // The icon's widget is Qt's own, known only by its class name.
    if (!(press || release) || !watched->inherits("QSystemTrayIconSys")) return false;
    // The cast relies on the type test above: only presses and releases, both QMouseEvents, get
    // here.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton) return false;
    if (release) menu_.popup(mouse->globalPosition().toPoint());
    return true;
}

}  // namespace tolvex::shell::qt
