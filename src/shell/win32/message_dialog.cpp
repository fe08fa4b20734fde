#include "message_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "utf16_text.h"
#include "window_placement.h"

namespace tolvex::shell::win32 {

using tolvex::win32::Utf8ToUtf16;

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 480;
constexpr int kTextId = 100;
// A button's id is this plus its place; IDCANCEL stands for Escape and the close box.
constexpr int kFirstButtonId = 200;

struct Request {
    const MessageDialog* dialog;
    std::wstring title;
    std::wstring text;
    HFONT font = nullptr;
};

// DrawTextW breaks lines at CR, LF and CR LF alike, as the failure text needs.
SIZE MeasureText(HWND dialog, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, font);
    RECT bounds{0, 0, kMaxTextWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return {bounds.right, bounds.bottom};
}

HWND AddControl(HWND dialog, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id,
                HFONT font) {
    HWND control = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                   dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void LayOut(HWND dialog, Request& request) {
    const MessageDialog& spec = *request.dialog;
    SetWindowTextW(dialog, request.title.c_str());
    HFONT font = request.font;
    HWND icon = AddControl(dialog, L"STATIC", nullptr, SS_ICON, -1, font);
    SendMessageW(icon, STM_SETICON,
                 reinterpret_cast<WPARAM>(
                     LoadIconW(nullptr, spec.icon == DialogIcon::Error ? IDI_ERROR : IDI_WARNING)),
                 0);
    HWND text =
        AddControl(dialog, L"STATIC", request.text.c_str(), SS_LEFT | SS_NOPREFIX, kTextId, font);
    std::vector<HWND> buttons;
    int defaultId = kFirstButtonId;
    HWND defaultButton = nullptr;
    for (std::size_t place = 0; place < spec.buttons.size(); ++place) {
        const bool isDefault = spec.buttons[place] == spec.defaultButton;
        const int id = kFirstButtonId + static_cast<int>(place);
        HWND button =
            AddControl(dialog, L"BUTTON", Utf8ToUtf16(CaptionOf(spec.buttons[place])).c_str(),
                       (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP |
                           (place == 0 ? WS_GROUP : 0),
                       id, font);
        if (isDefault) {
            defaultId = id;
            defaultButton = button;
        }
        buttons.push_back(button);
    }

    const SIZE textSize = MeasureText(dialog, font, request.text);
    const int textLeft = kMargin + kIconSize + kMargin;
    const int bodyHeight = std::max<int>(kIconSize, textSize.cy);
    const int buttonCount = static_cast<int>(buttons.size());
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    const int clientWidth =
        std::max<int>(textLeft + textSize.cx + kMargin, buttonsWidth + 2 * kMargin);
    const int buttonTop = kMargin + bodyHeight + kMargin;
    const int clientHeight = buttonTop + kButtonHeight + kMargin;

    MoveWindow(icon, kMargin, kMargin, kIconSize, kIconSize, FALSE);
    MoveWindow(text, textLeft, kMargin + (bodyHeight - textSize.cy) / 2, textSize.cx, textSize.cy,
               FALSE);
    const int buttonsLeft = (clientWidth - buttonsWidth) / 2;
    for (int place = 0; place < buttonCount; ++place) {
        MoveWindow(buttons[static_cast<std::size_t>(place)],
                   buttonsLeft + place * (kButtonWidth + kButtonGap), buttonTop, kButtonWidth,
                   kButtonHeight, FALSE);
    }

    const SIZE frame = FrameSizeFor(dialog, clientWidth, clientHeight);
    SetWindowPos(dialog, nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CentreOnWorkArea(dialog);
    SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
    SetFocus(defaultButton);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            LayOut(dialog, *reinterpret_cast<Request*>(lParam));
            return FALSE;  // the focus is set already
        case WM_COMMAND:
            // Escape and the close box arrive as IDCANCEL.
            if (LOWORD(wParam) >= kFirstButtonId || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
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

DialogButton ShowMessageDialog(HWND owner, const MessageDialog& dialog) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    Request request{&dialog, Utf8ToUtf16(dialog.title), Utf8ToUtf16(dialog.text),
                    CreateFontIndirectW(&metrics.lfMessageFont)};

    EmptyTemplate dialogTemplate{};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.header, owner,
                                DialogProc, reinterpret_cast<LPARAM>(&request));
    DeleteObject(request.font);
    const INT_PTR place = result - kFirstButtonId;
    if (place >= 0 && place < static_cast<INT_PTR>(dialog.buttons.size())) {
        return dialog.buttons[static_cast<std::size_t>(place)];
    }
    return dialog.escapeButton;
}

}  // namespace tolvex::shell::win32
