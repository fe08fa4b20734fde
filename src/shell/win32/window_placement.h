#pragma once

#include <windows.h>

namespace tolvex::shell::win32 {

// Moves a top-level window so that its frame is centred on the work area of its monitor.
void CentreOnWorkArea(HWND window);

// Shows a hidden top-level window in the normal state, centred on the work area of its
// monitor, active and in front. A window minimised while hidden comes back at its normal size.
void ShowNormalCentred(HWND window);

}  // namespace tolvex::shell::win32
