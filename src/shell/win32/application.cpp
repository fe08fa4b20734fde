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

#include <cstdlib>

#include "message_dialog.h"
#include "program_setup.h"
#include "ufmmain.h"
#include "utf16_text.h"

namespace tolvex::shell::win32 {

using tolvex::win32::Utf16ToUtf8;
using tolvex::win32::Utf8ToUtf16;

Application::Application(HINSTANCE instance)
    : instance_(instance), icon_(LoadIconW(instance, L"MAINICON")) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Gdiplus::GdiplusStartupInput gdiplus;
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplus, nullptr);
}

Application::~Application() { Gdiplus::GdiplusShutdown(gdiplusToken_); }

int Application::Run() {
    Tfmmain window(*this, ProgramSetup());
    window.Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window.TranslateDialogKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void Application::ReportFailure(const std::string& message) {
    ++openDialogs_;
    const DialogAnswer answer =
        ShowMessageDialog(dialogOwner_, Utf8ToUtf16(kApplicationTitle),
                          Utf8ToUtf16(FailureDialogText(message)), DialogIcon::Error, true);
    --openDialogs_;
    // A dialog closed because the program is quitting, after the settings were stored, is no
    // choice to end it at once.
    if (answer != DialogAnswer::Cancel) return;
    if (beforeKill_) beforeKill_();
    std::_Exit(kKilledExitCode);
}

void Application::ShowWarning(const std::string& text) {
    ++openDialogs_;
    ShowMessageDialog(dialogOwner_, Utf8ToUtf16(kWarningTitle), Utf8ToUtf16(text),
                      DialogIcon::Warning, false);
    --openDialogs_;
}

}  // namespace tolvex::shell::win32
