#include "window_placement.h"

#include <QScreen>
#include <QWidget>
#include <QtGlobal>

namespace tolvex::shell::qt {

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    // The window's inside is centred, frame or none: before its first showing the frame is not
    // known yet, and centring the frame once it is would put the window that comes back from
    // the tray higher than at start, by half of what its title bar adds (7 to 16 px).
    QRect inside = window.geometry();
    inside.moveCenter(screen->availableGeometry().center());
    // move() places the frame.
    window.move(inside.topLeft() -
                (window.geometry().topLeft() - window.frameGeometry().topLeft()));
}

bool TilingDesktop() {
    // Both name their control socket to the programs of the session; sway names both.
    return !qEnvironmentVariableIsEmpty("SWAYSOCK") || !qEnvironmentVariableIsEmpty("I3SOCK");
}

void FloatOnTilingDesktop(QWidget& window) {
    if (TilingDesktop()) window.setFixedSize(window.size());
}

}  // namespace tolvex::shell::qt
