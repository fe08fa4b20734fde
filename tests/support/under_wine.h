// Whether a Windows test program runs under Wine rather than on Windows itself, for the few
// places where Wine is known to differ.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace tolvex::testsupport {

inline bool RunsUnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports its version; Windows' never does.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace tolvex::testsupport
