#include "message_dialog.h"

#include <algorithm>
#include <optional>

#include "dpi_scale.h"
#include "window_placement.h"

namespace tolvex::shell::win32 {

namespace {

// Pixels at 96 DPI.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 480;
// Room for a title bar's icon, a short title such as "錯誤" and its buttons: a window manager
// that draws the title bar itself cuts the title of a narrower window to "...".
constexpr int kMinimumWidth = 240;
constexpr int kIconId = 100;
constexpr int kTextId = 101;

struct Request {
    const std::wstring* title;
    const std::wstring* text;
    DialogIcon icon;
    bool withCancel;
    UINT dpi = kDesignDpi;
    HFONT font = nullptr;
    HICON picture = nullptr;
    // Set only when the user answers: the dialog's loop also ends when the program is quitting.
    std::optional<DialogAnswer> answer;
};

// The font and the icon at the dialog's DPI; the old ones are freed.
void MakeFontAndIcon(Request& request, UINT dpi) {
    if (request.font != nullptr) DeleteObject(request.font);
    if (request.picture != nullptr) DestroyIcon(request.picture);
    request.dpi = dpi;
    request.font = MessageFont(dpi);
    request.picture = SystemIcon(request.icon == DialogIcon::Error ? IDI_ERROR : IDI_WARNING, dpi);
}

// DrawTextW breaks lines at CR, LF and CR LF alike, as the failure text needs.
SIZE MeasureText(HWND dialog, const Request& request) {
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, request.font);
    RECT bounds{0, 0, Scaled(kMaxTextWidth, request.dpi), 0};
    DrawTextW(dc, request.text->c_str(), static_cast<int>(request.text->size()), &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return {bounds.right, bounds.bottom};
}

HWND AddControl(HWND dialog, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// Sizes and places the dialog's controls and the dialog itself at the request's DPI.
void Place(HWND dialog, const Request& request) {
    const UINT dpi = request.dpi;
    HWND icon = GetDlgItem(dialog, kIconId);
    HWND text = GetDlgItem(dialog, kTextId);
    HWND ok = GetDlgItem(dialog, IDOK);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    for (HWND control : {icon, text, ok, cancel}) {
        if (control != nullptr) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(request.font), FALSE);
        }
    }
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(request.picture), 0);

    const int margin = Scaled(kMargin, dpi);
    const int iconSize = SystemMetric(SM_CXICON, dpi);
    const int buttonWidth = Scaled(kButtonWidth, dpi);
    const int buttonHeight = Scaled(kButtonHeight, dpi);
    const int buttonGap = Scaled(kButtonGap, dpi);
    const SIZE textSize = MeasureText(dialog, request);
    const int textLeft = margin + iconSize + margin;
    const int bodyHeight = std::max<int>(iconSize, textSize.cy);
    const int buttonCount = cancel != nullptr ? 2 : 1;
    const int buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * buttonGap;
    const int clientWidth = std::max({textLeft + static_cast<int>(textSize.cx) + margin,
                                      buttonsWidth + 2 * margin, Scaled(kMinimumWidth, dpi)});
    const int buttonTop = margin + bodyHeight + margin;
    const int clientHeight = buttonTop + buttonHeight + margin;

    MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
    MoveWindow(text, textLeft, margin + (bodyHeight - textSize.cy) / 2, textSize.cx, textSize.cy,
               FALSE);
    const int buttonsLeft = (clientWidth - buttonsWidth) / 2;
    MoveWindow(ok, buttonsLeft, buttonTop, buttonWidth, buttonHeight, FALSE);
    if (cancel != nullptr) {
        MoveWindow(cancel, buttonsLeft + buttonWidth + buttonGap, buttonTop, buttonWidth,
                   buttonHeight, FALSE);
    }
    SetClientSize(dialog, clientWidth, clientHeight);
    InvalidateRect(dialog, nullptr, TRUE);
}

void Create(HWND dialog, Request& request) {
    SetWindowTextW(dialog, request.title->c_str());
    AddControl(dialog, L"STATIC", nullptr, SS_ICON, kIconId);
    AddControl(dialog, L"STATIC", request.text->c_str(), SS_LEFT | SS_NOPREFIX, kTextId);
    HWND ok = AddControl(dialog, L"BUTTON", L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK);
    if (request.withCancel) {
        AddControl(dialog, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL);
    }
    MakeFontAndIcon(request, WindowDpi(dialog));
    Place(dialog, request);
    CentreOnWorkArea(dialog);
    SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
    SetFocus(ok);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Create(dialog, *reinterpret_cast<Request*>(lParam));
        return FALSE;  // the focus is set already
    }
    auto* request = reinterpret_cast<Request*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (request == nullptr) return FALSE;
    switch (message) {
        case WM_COMMAND:
            // Escape and the close box arrive as IDCANCEL; without Cancel they answer OK.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                request->answer = LOWORD(wParam) == IDCANCEL && request->withCancel
                                      ? DialogAnswer::Cancel
                                      : DialogAnswer::Ok;
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI: laid out anew there, where Windows suggests.
            MakeFontAndIcon(*request, HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(dialog, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Place(dialog, *request);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// An empty dialog template: the controls are made in WM_INITDIALOG, laid out in pixels.
struct alignas(4) EmptyTemplate {
    DLGTEMPLATE header;
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

}  // namespace

DialogAnswer ShowMessageDialog(HWND owner, const std::wstring& title, const std::wstring& text,
                               DialogIcon icon, bool withCancel) {
    Request request{&title, &text, icon, withCancel, kDesignDpi, nullptr, nullptr, std::nullopt};
    EmptyTemplate dialogTemplate{};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.header, owner, DialogProc,
                            reinterpret_cast<LPARAM>(&request));
    if (request.font != nullptr) DeleteObject(request.font);
    if (request.picture != nullptr) DestroyIcon(request.picture);
    // No answer: the loop ended on the program's quit message, which it passes on.
    return request.answer.value_or(DialogAnswer::None);
}

}  // namespace tolvex::shell::win32
