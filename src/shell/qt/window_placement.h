#pragma once

class QWidget;

namespace tolvex::shell::qt {

// Moves a top-level window so that its frame is centred on the available area of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace tolvex::shell::qt
