#include "window_placement.h"

#include <QScreen>
#include <QWidget>
#include <QtGlobal>

namespace tolvex::shell {

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void FloatOnTilingDesktop(QWidget& window) {
    // Both name their control socket to the programs of the session; sway names both.
    if (qEnvironmentVariableIsEmpty("SWAYSOCK") && qEnvironmentVariableIsEmpty("I3SOCK")) return;
    window.setFixedSize(window.size());
}

}  // namespace tolvex::shell
