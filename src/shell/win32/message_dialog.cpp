#include "message_dialog.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dpi_scale.h"
#include "system_message.h"
#include "unique_handle.h"
#include "utf16_text.h"
#include "window_class.h"
#include "window_placement.h"

namespace tolvex::shell::win32 {

using tolvex::win32::Utf8ToUtf16;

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
// A button's id is this plus its place; IDCANCEL stands for Escape and the close box.
constexpr int kFirstButtonId = 200;

struct Request {
    const MessageDialog* dialog;
    std::wstring title;
    std::wstring text;
    UINT dpi = kDesignDpi;
    UniqueFont font;
    UniqueIcon picture;
    // Set only when the user answers: the dialog's loop also ends when the program is quitting.
    std::optional<DialogButton> answer;
    // What building the dialog threw, held until its loop has returned: nothing may be thrown
    // through the system's frames.
    std::exception_ptr failure;
};

// The font and the icon at the dialog's DPI, in place of the ones the request holds, which the
// caller takes first and frees once no control uses them.
void MakeFontAndIcon(Request& request, UINT dpi) {
    request.dpi = dpi;
    request.font = UniqueFont(MessageFont(dpi));
    request.picture = UniqueIcon(
        SystemIcon(request.dialog->icon == DialogIcon::Error ? IDI_ERROR : IDI_WARNING, dpi));
}

// DrawTextW breaks lines at CR, LF and CR LF alike, as the failure text needs.
SIZE MeasureText(HWND dialog, const Request& request) {
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, request.font.Get());
    RECT bounds{0, 0, Scaled(kMaxTextWidth, request.dpi), 0};
    DrawTextW(dc, request.text.c_str(), static_cast<int>(request.text.size()), &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return {bounds.right, bounds.bottom};
}

HWND AddControl(HWND dialog, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id) {
    return CreateCheckedWindow(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
}

// Sizes and places the dialog's controls and the dialog itself at the request's DPI.
void Place(HWND dialog, const Request& request) {
    const UINT dpi = request.dpi;
    HWND icon = GetDlgItem(dialog, kIconId);
    HWND text = GetDlgItem(dialog, kTextId);
    std::vector<HWND> buttons;
    for (std::size_t place = 0; place < request.dialog->buttons.size(); ++place) {
        buttons.push_back(GetDlgItem(dialog, kFirstButtonId + static_cast<int>(place)));
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(request.font.Get()), FALSE);
    }
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(request.picture.Get()), 0);

    const int margin = Scaled(kMargin, dpi);
    const int iconSize = SystemMetric(SM_CXICON, dpi);
    const int buttonWidth = Scaled(kButtonWidth, dpi);
    const int buttonHeight = Scaled(kButtonHeight, dpi);
    const int buttonGap = Scaled(kButtonGap, dpi);
    const SIZE textSize = MeasureText(dialog, request);
    const int textLeft = margin + iconSize + margin;
    const int bodyHeight = std::max<int>(iconSize, textSize.cy);
    const int buttonCount = static_cast<int>(buttons.size());
    const int buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * buttonGap;
    const int clientWidth = std::max({textLeft + static_cast<int>(textSize.cx) + margin,
                                      buttonsWidth + 2 * margin, Scaled(kMinimumWidth, dpi)});
    const int buttonTop = margin + bodyHeight + margin;
    const int clientHeight = buttonTop + buttonHeight + margin;

    MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
    MoveWindow(text, textLeft, margin + (bodyHeight - textSize.cy) / 2, textSize.cx, textSize.cy,
               FALSE);
    const int buttonsLeft = (clientWidth - buttonsWidth) / 2;
    for (int place = 0; place < buttonCount; ++place) {
        MoveWindow(buttons[static_cast<std::size_t>(place)],
                   buttonsLeft + place * (buttonWidth + buttonGap), buttonTop, buttonWidth,
                   buttonHeight, FALSE);
    }
    SetClientSize(dialog, clientWidth, clientHeight);
    InvalidateRect(dialog, nullptr, TRUE);
}

void Create(HWND dialog, Request& request) {
    const MessageDialog& content = *request.dialog;
    SetWindowTextW(dialog, request.title.c_str());
    AddControl(dialog, L"STATIC", nullptr, SS_ICON, kIconId);
    AddControl(dialog, L"STATIC", request.text.c_str(), SS_LEFT | SS_NOPREFIX, kTextId);
    int defaultId = kFirstButtonId;
    HWND defaultButton = nullptr;
    for (std::size_t place = 0; place < content.buttons.size(); ++place) {
        const bool isDefault = content.buttons[place] == content.defaultButton;
        const int id = kFirstButtonId + static_cast<int>(place);
        HWND button =
            AddControl(dialog, L"BUTTON", Utf8ToUtf16(CaptionOf(content.buttons[place])).c_str(),
                       (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP |
                           (place == 0 ? WS_GROUP : 0),
                       id);
        if (isDefault) {
            defaultId = id;
            defaultButton = button;
        }
    }
    MakeFontAndIcon(request, WindowDpi(dialog));
    Place(dialog, request);
    CentreOnWorkArea(dialog);
    SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
    SetFocus(defaultButton);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto& request = *reinterpret_cast<Request*>(lParam);
        try {
            Create(dialog, request);
        } catch (...) {
            request.failure = std::current_exception();
            EndDialog(dialog, IDABORT);
        }
        return FALSE;  // the focus is set already
    }
    auto* request = reinterpret_cast<Request*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (request == nullptr) return FALSE;
    const std::vector<DialogButton>& buttons = request->dialog->buttons;
    switch (message) {
        case WM_COMMAND: {
            // Escape and the close box arrive as IDCANCEL.
            const int id = LOWORD(wParam);
            const int place = id - kFirstButtonId;
            if (place >= 0 && place < static_cast<int>(buttons.size())) {
                request->answer = buttons[static_cast<std::size_t>(place)];
            } else if (id == IDCANCEL) {
                request->answer = request->dialog->escapeButton;
            } else {
                return FALSE;
            }
            EndDialog(dialog, id);
            return TRUE;
        }
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI: laid out anew there, where Windows suggests.
            const UniqueFont oldFont = std::move(request->font);
            const UniqueIcon oldPicture = std::move(request->picture);
            MakeFontAndIcon(*request, HIWORD(wParam));
            MoveToSuggestedPlace(dialog, lParam);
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

DialogButton ShowMessageDialog(HWND owner, const MessageDialog& dialog) {
    Request request{&dialog,
                    Utf8ToUtf16(dialog.title),
                    Utf8ToUtf16(dialog.text),
                    kDesignDpi,
                    {},
                    {},
                    std::nullopt,
                    nullptr};
    EmptyTemplate dialogTemplate{};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const INT_PTR shown =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.header, owner,
                                DialogProc, reinterpret_cast<LPARAM>(&request));
    const DWORD error = GetLastError();
    if (request.failure) std::rethrow_exception(request.failure);
    if (shown == -1) {
        throw std::runtime_error("Unable to show a message dialog: " +
                                 tolvex::win32::SystemMessage(error));
    }
    // No one answered: the loop ended on the program's quit message (a close that stored the
    // settings), which it leaves queued for the main loop. The default button, which goes on,
    // lets that quit end the program as the close meant; Cancel would end it at once instead.
    return request.answer.value_or(dialog.defaultButton);
}

}  // namespace tolvex::shell::win32
