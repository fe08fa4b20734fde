#pragma once

class QWidget;

namespace tolvex::shell::qt {

// Moves a top-level window so that its inside is centred on the available area of its screen.
void CentreOnScreen(QWidget& window);

// True under a tiling window manager (sway, i3). Such a manager spreads every window over its
// part of the screen, where the controls of a form with fixed places would sit in a corner; a
// window of fixed size it floats at that size, centred on the output, and a position asked by
// the window would put it off the centre by the manager's own frame.
bool TilingDesktop();

// Fixes the window's size under a tiling window manager, so that it floats; elsewhere its
// frame stays resizable.
void FloatOnTilingDesktop(QWidget& window);

}  // namespace tolvex::shell::qt
