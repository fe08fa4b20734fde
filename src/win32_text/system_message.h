#pragma once

#include <string>

namespace tolvex::win32 {

// The system's description of a Windows error number (GetLastError, WSAGetLastError) in
// English, as UTF-8, without the line end the system puts after it; the system's own language
// when it has no English text; "Unknown error n" when it has none at all.
std::string SystemMessage(unsigned long error);

}  // namespace tolvex::win32
