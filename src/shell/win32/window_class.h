#pragma once

#include <windows.h>

namespace tolvex::shell::win32 {

// Registers a window class whose windows belong to objects of type Owner. A second
// registration of the same name is refused by Windows and changes nothing.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HICON icon);

// The window procedure of such a class: the object given as CreateWindowExW's last argument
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
