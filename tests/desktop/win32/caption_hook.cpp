// win32-caption-hook.dll: reads inside the client's own process what another process cannot:
// a control's caption in the control's font (a font handle means nothing elsewhere) and a
// window's own icons (Wine answers WM_GETICON from another process with nothing). win32-probe
// hooks it into the client's thread and sends the window a registered message; the hook leaves
// the answer in the window's property of the message's name.
#include <windows.h>

#include <string>
#include <string_view>

#include "dpi_scale.h"

namespace {

constexpr wchar_t kMeasureCaption[] = L"TolvexMeasureCaption";
constexpr wchar_t kReadIcons[] = L"TolvexReadIcons";

std::wstring Text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The width the caption needs, drawn as the control draws it: a button keeps a margin inside
// its edge, a check box has its box in front, and a label breaks its caption into lines at its
// own width, all of which must lie within the control. 0 for a control that shows no caption
// of its own (a field, a picture).
int CaptionNeeds(HWND control) {
    using tolvex::shell::win32::Scaled;
    using tolvex::shell::win32::SystemMetric;
    wchar_t windowClass[32];
    GetClassNameW(control, windowClass, std::size(windowClass));
    const std::wstring_view kind(windowClass);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const std::wstring caption = Text(control);
    const bool label = kind == L"Static" && (style & SS_TYPEMASK) <= SS_RIGHT;
    const bool button = kind == L"Button";
    if (caption.empty() || !(label || button)) return 0;
    HDC context = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT place;
    GetClientRect(control, &place);
    RECT bounds{0, 0, place.right, 0};
    const UINT format = label ? DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS : DT_SINGLELINE;
    DrawTextW(context, caption.c_str(), static_cast<int>(caption.size()), &bounds,
              DT_CALCRECT | format);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(control, context);
    const UINT dpi = tolvex::shell::win32::WindowDpi(control);
    int needs = bounds.right;
    // Lines wrapped below the control's edge are out of sight.
    if (label && bounds.bottom > metrics.tmHeight && bounds.bottom > place.bottom) {
        needs = place.right + 1;
    }
    if (button && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        needs += SystemMetric(SM_CXMENUCHECK, dpi) + Scaled(4, dpi);
    } else if (button) {
        needs += 2 * SystemMetric(SM_CXEDGE, dpi) + Scaled(4, dpi);
    }
    return needs;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    MeasureCaptionHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT measureCaption = RegisterWindowMessageW(kMeasureCaption);
    static const UINT readIcons = RegisterWindowMessageW(kReadIcons);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    const auto answer = [&](const wchar_t* question, int value) {
        SetPropW(call->hwnd, question, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)));
    };
    if (code == HC_ACTION && call->message == measureCaption) {
        answer(kMeasureCaption, CaptionNeeds(call->hwnd));
    } else if (code == HC_ACTION && call->message == readIcons) {
        const auto holds = [&](WPARAM size) {
            return SendMessageW(call->hwnd, WM_GETICON, size, 0) != 0;
        };
        answer(kReadIcons, (holds(ICON_SMALL) ? 1 : 0) + (holds(ICON_BIG) ? 2 : 0));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
