// win32-caption-hook.dll: reads inside the client's own process what another process cannot:
// the room a control's caption needs in the control's font (a font handle means nothing
// elsewhere) and a window's own icons (Wine answers WM_GETICON from another process with
// nothing). win32-probe hooks it into the client's thread and sends the window a registered
// message; the hook leaves the answer in the window's property of the message's name.
#include <windows.h>

#include <algorithm>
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

// What a caption needs, drawn as the control draws it: the width (a button keeps a margin
// inside its edge, a check box has its box in front, and a label breaks its caption into lines
// at its own width, all of which must lie within the control), and how many pixels of its line's
// height the control lacks (a push button draws inside its edge, a field and a combo box's field
// inside their frames). 0 for what shows no text of its own (a picture).
struct CaptionRoom {
    int width = 0;
    int heightShort = 0;
};

CaptionRoom CaptionNeeds(HWND control) {
    using tolvex::shell::win32::Scaled;
    using tolvex::shell::win32::SystemMetric;
    wchar_t windowClass[32];
    GetClassNameW(control, windowClass, std::size(windowClass));
    const std::wstring_view kind(windowClass);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const std::wstring caption = Text(control);
    const bool label = kind == L"Static" && (style & SS_TYPEMASK) <= SS_RIGHT;
    const bool button = kind == L"Button";
    const bool field = kind == L"Edit" || kind == L"ComboBox";
    if (!(label || button || field) || (caption.empty() && !field)) return {};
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
    const bool pushButton = button && (style & BS_TYPEMASK) != BS_AUTOCHECKBOX;
    int lineRoom = place.bottom - (pushButton ? 2 * SystemMetric(SM_CYEDGE, dpi) : 0);
    if (kind == L"ComboBox") {
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        GetComboBoxInfo(control, &parts);
        lineRoom = parts.rcItem.bottom - parts.rcItem.top;
    }
    CaptionRoom needs{field ? 0 : static_cast<int>(bounds.right),
                      std::max(0, static_cast<int>(metrics.tmHeight) - lineRoom)};
    // Lines wrapped below the control's edge are out of sight.
    if (label && bounds.bottom > metrics.tmHeight && bounds.bottom > place.bottom) {
        needs.width = place.right + 1;
    }
    if (button && !pushButton) {
        needs.width += SystemMetric(SM_CXMENUCHECK, dpi) + Scaled(4, dpi);
    } else if (button) {
        needs.width += 2 * SystemMetric(SM_CXEDGE, dpi) + Scaled(4, dpi);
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
        // Both in one answer: the height's shortfall above the width's 16 bits.
        const CaptionRoom needs = CaptionNeeds(call->hwnd);
        answer(kMeasureCaption, needs.width + (needs.heightShort << 16));
    } else if (code == HC_ACTION && call->message == readIcons) {
        const auto holds = [&](WPARAM size) {
            return SendMessageW(call->hwnd, WM_GETICON, size, 0) != 0;
        };
        answer(kReadIcons, (holds(ICON_SMALL) ? 1 : 0) + (holds(ICON_BIG) ? 2 : 0));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
