/*
 * Builds the application object and returns Run's result as exit code.
 */
#include <windows.h>

#include "application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    tolvex::shell::win32::Application app(instance);
    return app.Run();
}
