#pragma once

#include <windows.h>

namespace tolvex::shell::win32 {

// The About window's logo, a JPEG image among the executable's resources, decoded by GDI+
// (started by the first call) and drawn at the form's size scaled to dpi. The caller owns the
// bitmap; null when GDI+ cannot start or the image cannot be decoded.
HBITMAP LoadLogoBitmap(HINSTANCE instance, UINT dpi);

}  // namespace tolvex::shell::win32
