#include "form_controls.h"

#include "dpi_scale.h"
#include "hidden_memo.h"
#include "utf16_text.h"
#include "window_class.h"

namespace tolvex::shell::win32 {

namespace {

// The drop-down list's room below a combo box's field: its one item and a margin.
constexpr int kComboListHeight = 100;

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

}  // namespace

HWND CreateFormControl(HWND parent, const FormControl& control, int id) {
    const Win32Control made = Win32ControlOf(control.kind);
    const DWORD state = (control.visible ? WS_VISIBLE : 0) | (control.enabled ? 0 : WS_DISABLED);
    return CreateCheckedWindow(
        made.extendedStyle, made.windowClass, tolvex::win32::Utf8ToUtf16(control.text).c_str(),
        WS_CHILD | state | made.style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void PlaceFormControl(HWND window, const FormControl& control, UINT dpi, HFONT font) {
    const ScaledRect place = ScaledPlace(control, dpi);
    const int listHeight =
        control.kind == ControlKind::EditableCombo ? Scaled(kComboListHeight, dpi) : 0;
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(window, place.left, place.top, place.width, place.height + listHeight, FALSE);
}

}  // namespace tolvex::shell::win32
