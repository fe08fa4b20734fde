#pragma once

#include <windows.h>

namespace tolvex::shell::win32 {

// Registers a window class whose windows belong to objects of type Owner. A second
// registration of the same name changes nothing. Throws std::runtime_error "Unable to register
// the window class "<name>": <the system's message>" when the system refuses it otherwise.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HICON icon);
// The same for a class described in full.
void RegisterWindowClass(const WNDCLASSEXW& windowClass);

// Every window of the program is made here: CreateWindowExW with the same arguments, which
// throws std::runtime_error "Unable to create a window of the class "<class>": <the system's
// message>" in place of returning null. Not from inside a window procedure, where nothing may
// be thrown through the system's frames.
HWND CreateCheckedWindow(DWORD extendedStyle, const wchar_t* windowClass, const wchar_t* text,
                         DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                         HINSTANCE instance, void* param);

// The window procedure of such a class: the object given as CreateCheckedWindow's last argument
// receives every message from WM_NCCREATE on, through Owner::HandleMessage.
template <typename Owner>
LRESULT CALLBACK OwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created =
            static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return owner->HandleMessage(window, message, wParam, lParam);
}

}  // namespace tolvex::shell::win32
