#include "window_placement.h"

#include <QScreen>
#include <QWidget>

namespace tolvex::shell::qt {

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace tolvex::shell::qt
