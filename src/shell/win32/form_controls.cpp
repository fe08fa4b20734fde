#include "form_controls.h"

#include <algorithm>
#include <string>

#include "dpi_scale.h"
#include "hidden_memo.h"
#include "utf16_text.h"
#include "window_class.h"

namespace tolvex::shell::win32 {

namespace {

// The drop-down list's room below a combo box's field: its one item and a margin.
constexpr int kComboListHeight = 100;
// A combo box's field around its item: the frame and the room inside it.
constexpr int kComboFrameHeight = 6;

// How a control of each kind is made on Win32.
struct Win32Control {
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle = 0;
};

Win32Control Win32ControlOf(ControlKind kind) {
    constexpr DWORD label = SS_LEFT | SS_NOPREFIX;
    constexpr DWORD field = ES_AUTOHSCROLL | WS_TABSTOP;
    switch (kind) {
        case ControlKind::Label:
            return {L"STATIC", label};
        case ControlKind::Link:
            return {L"STATIC", label | SS_NOTIFY};
        case ControlKind::Picture:
            // Drawn at its own size from the top-left corner: a bitmap static sizes itself to it.
            return {L"STATIC", SS_BITMAP};
        case ControlKind::Edit:
            return {L"EDIT", field, WS_EX_CLIENTEDGE};
        case ControlKind::PasswordEdit:
            return {L"EDIT", field | ES_PASSWORD, WS_EX_CLIENTEDGE};
        case ControlKind::EditableCombo:
            return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP};
        case ControlKind::CheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
        case ControlKind::PushButton:
            return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
        case ControlKind::Memo:
            return {kHiddenMemoClass, 0};
    }
    return {L"STATIC", label};  // not reached: every kind has its case
}

// The room a control of this kind needs to show its text in one line of font: the line's
// height, and for a framed control its frame and a pixel of room on either side; a check box,
// with nothing to its right, also the caption's width beside its box. A font taller or wider
// than the form's (a fallback for a missing one) would otherwise be cut at the form's size.
SIZE RoomForFont(HWND window, const FormControl& control, HFONT font, UINT dpi) {
    const std::wstring caption = tolvex::win32::Utf8ToUtf16(control.text);
    HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    const int framed = metrics.tmHeight + 2 * (SystemMetric(SM_CYEDGE, dpi) + Scaled(1, dpi));
    switch (control.kind) {
        case ControlKind::Label:
        case ControlKind::Link:
            return {0, metrics.tmHeight};
        case ControlKind::CheckBox:
            return {extent.cx + SystemMetric(SM_CXMENUCHECK, dpi) + Scaled(4, dpi),
                    metrics.tmHeight};
        case ControlKind::Edit:
        case ControlKind::PasswordEdit:
        case ControlKind::EditableCombo:
        case ControlKind::PushButton:
            return {0, framed};
        case ControlKind::Picture:
        case ControlKind::Memo:
            return {0, 0};
    }
    return {0, 0};  // not reached: every kind has its case
}

}  // namespace

HWND CreateFormControl(HWND parent, const FormControl& control, int id) {
    const Win32Control made = Win32ControlOf(control.kind);
    const DWORD state = (control.visible ? WS_VISIBLE : 0) | (control.enabled ? 0 : WS_DISABLED);
    return CreateCheckedWindow(
        made.extendedStyle, made.windowClass, tolvex::win32::Utf8ToUtf16(control.text).c_str(),
        WS_CHILD | state | made.style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

int PlaceFormControl(HWND window, const FormControl& control, UINT dpi, HFONT font) {
    const ScaledRect place = ScaledPlace(control, dpi);
    const SIZE room = RoomForFont(window, control, font, dpi);
    const int width = std::max(place.width, static_cast<int>(room.cx));
    const int height = std::max(place.height, static_cast<int>(room.cy));
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (control.kind == ControlKind::EditableCombo) {
        // Closed, the box is as tall as its field, which is its item's height and a frame.
        SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                     height - Scaled(kComboFrameHeight, dpi));
        MoveWindow(window, place.left, place.top, width, height + Scaled(kComboListHeight, dpi),
                   FALSE);
    } else {
        MoveWindow(window, place.left, place.top, width, height, FALSE);
    }
    return place.top + height;
}

}  // namespace tolvex::shell::win32
