#include "window_placement.h"

#include <QScreen>
#include <QWidget>
#include <QtGlobal>

namespace tolvex::shell::qt {

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

bool TilingDesktop() {
    // Both name their control socket to the programs of the session; sway names both.
    return !qEnvironmentVariableIsEmpty("SWAYSOCK") || !qEnvironmentVariableIsEmpty("I3SOCK");
}

void FloatOnTilingDesktop(QWidget& window) {
    if (TilingDesktop()) window.setFixedSize(window.size());
}

}  // namespace tolvex::shell::qt
