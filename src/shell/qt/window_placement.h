#pragma once

class QWidget;

namespace tolvex::shell {

// Moves a top-level window so that its frame is centred on the available area of its screen.
void CentreOnScreen(QWidget& window);

// A tiling window manager (sway, i3) spreads every window over its part of the screen, where
// the controls of a form with fixed places would sit in a corner; a window of fixed size it
// floats, at that size and centred. So there the window's size is fixed; elsewhere its frame
// stays resizable.
void FloatOnTilingDesktop(QWidget& window);

}  // namespace tolvex::shell
