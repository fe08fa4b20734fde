#include "application.h"

#include <commctrl.h>

#include "program_setup.h"
#include "ufmmain.h"

namespace tolvex::shell::win32 {

Application::Application(HINSTANCE instance)
    : instance_(instance), icon_(LoadIconW(instance, L"MAINICON")) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

int Application::Run() {
    Tfmmain window(*this, ProgramSetup());
    window.Presenter().Show();
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT but -1 on an error, which a plain truth test would take
    // for a message.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window.TranslateDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The quit message's code.
    return static_cast<int>(msg.wParam);
}

}  // namespace tolvex::shell::win32
