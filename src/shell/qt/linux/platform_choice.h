#pragma once

#include <vector>

namespace tolvex::shell::qt {

// The program's command line with the toolkit's platform chosen: X11 first, so that on a Wayland
// desktop the window goes through XWayland when it is there (centring, and the tray menu from
// every tray host, work there and not on Qt's Wayland platform), then Wayland. A platform that
// the user named for Qt (QT_QPA_PLATFORM) is left in force, as for every Qt program. The result
// points into argv and into static text.
std::vector<char*> WithPlatformChoice(int argc, char** argv);

}  // namespace tolvex::shell::qt
