#pragma once

#include "shell_setup.h"

namespace tolvex::shell::win32 {

// The setup the program runs with: the executable's own path, the build settings, the local
// clock, the user's regional date and time separators and the Credential Manager.
ShellSetup ProgramSetup();

}  // namespace tolvex::shell::win32
