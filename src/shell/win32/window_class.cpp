#include "window_class.h"

#include <stdexcept>
#include <string>

#include "system_message.h"
#include "utf16_text.h"

namespace tolvex::shell::win32 {

namespace {

[[noreturn]] void ThrowRefused(const char* what, const wchar_t* windowClass, DWORD error) {
    throw std::runtime_error(std::string(what) + " \"" + tolvex::win32::Utf16ToUtf8(windowClass) +
                             "\": " + tolvex::win32::SystemMessage(error));
}

}  // namespace

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HICON icon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = name;
    RegisterWindowClass(windowClass);
}

void RegisterWindowClass(const WNDCLASSEXW& windowClass) {
    if (RegisterClassExW(&windowClass) != 0) return;
    const DWORD error = GetLastError();
    if (error != ERROR_CLASS_ALREADY_EXISTS) {
        ThrowRefused("Unable to register the window class", windowClass.lpszClassName, error);
    }
}

HWND CreateCheckedWindow(DWORD extendedStyle, const wchar_t* windowClass, const wchar_t* text,
                         DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                         HINSTANCE instance, void* param) {
    HWND window = CreateWindowExW(extendedStyle, windowClass, text, style, x, y, width, height,
                                  parent, menu, instance, param);
    if (window == nullptr) {
        ThrowRefused("Unable to create a window of the class", windowClass, GetLastError());
    }
    return window;
}

}  // namespace tolvex::shell::win32
