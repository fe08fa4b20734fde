#include <windows.h>

#include <exception>

#include "application.h"
#include "message_dialog.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    try {
        tolvex::shell::win32::Application app(instance);
        return app.Run();
    } catch (const std::exception& failure) {
        // The system refused what the program needs to start: it says so, if it can, and ends.
        try {
            tolvex::shell::win32::ShowMessageDialog(
                nullptr, tolvex::shell::StartFailureDialog(failure.what()));
        } catch (const std::exception&) {
        }
        return 1;
    }
}
