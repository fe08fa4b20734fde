#include "hidden_memo.h"

#include <algorithm>
#include <cwchar>

#include "utf16_text.h"
#include "window_class.h"

namespace tolvex::shell::win32 {

namespace {

std::string* TextOf(HWND memo) {
    return reinterpret_cast<std::string*>(GetWindowLongPtrW(memo, GWLP_USERDATA));
}

LRESULT CALLBACK HiddenMemoProc(HWND memo, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrW(memo, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::string));
            return TRUE;
        case WM_NCDESTROY:
            delete TextOf(memo);
            SetWindowLongPtrW(memo, GWLP_USERDATA, 0);
            return 0;
        case WM_SETTEXT:
            // The form's initial text; the replies come through SetHiddenMemoText.
            *TextOf(memo) =
                lParam != 0 ? tolvex::win32::Utf16ToUtf8(reinterpret_cast<const wchar_t*>(lParam))
                            : std::string();
            return TRUE;
        case WM_GETTEXTLENGTH:
            // Counted in UTF-16 units, not stored bytes: "é" takes two bytes but answers 1.
            return static_cast<LRESULT>(tolvex::win32::Utf8ToUtf16(*TextOf(memo)).size());
        case WM_GETTEXT: {
            if (wParam == 0) return 0;
            const std::wstring wide = tolvex::win32::Utf8ToUtf16(*TextOf(memo));
            // wParam counts the terminator too, so a buffer of 5 receives at most 4 characters and
            // the null.
            const std::size_t length = std::min(wide.size(), static_cast<std::size_t>(wParam) - 1);
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::wmemcpy(out, wide.data(), length);
            out[length] = L'\0';
            return static_cast<LRESULT>(length);
        }
        default:
            return DefWindowProcW(memo, message, wParam, lParam);
    }
}

}  // namespace

void RegisterHiddenMemoClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = HiddenMemoProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kHiddenMemoClass;
    RegisterWindowClass(windowClass);
}

// The memo must still exist, because its string is dereferenced without a check.
void SetHiddenMemoText(HWND memo, std::string text) { *TextOf(memo) = std::move(text); }

}  // namespace tolvex::shell::win32
