#include "application.h"

#include <commctrl.h>
#include <objidl.h>
// GDI+'s headers use min and max without defining them.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <stdexcept>
#include <string>

#include "program_setup.h"
#include "ufmmain.h"

namespace tolvex::shell::win32 {

Application::Application(HINSTANCE instance)
    : instance_(instance), icon_(LoadIconW(instance, L"MAINICON")) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Gdiplus::GdiplusStartupInput gdiplus;
    // The About window's logo is drawn with it.
    if (const Gdiplus::Status status = Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplus, nullptr);
        status != Gdiplus::Ok) {
        throw std::runtime_error("Unable to start GDI+: status " +
                                 std::to_string(static_cast<int>(status)));
    }
}

Application::~Application() { Gdiplus::GdiplusShutdown(gdiplusToken_); }

int Application::Run() {
    Tfmmain window(*this, ProgramSetup());
    window.Presenter().Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window.TranslateDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The quit message's code.
    return static_cast<int>(msg.wParam);
}

}  // namespace tolvex::shell::win32
