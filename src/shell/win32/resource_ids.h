#pragma once

// The numbers of the executable's resources, shared by the resource script and the code. The
// icon is named MAINICON in the script; the manifest takes the number Windows looks for.
#define TOLVEX_LOGO_RESOURCE 101
