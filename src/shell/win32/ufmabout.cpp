#include "ufmabout.h"

#include "application.h"
#include "fmabout_form.h"
#include "form_controls.h"
#include "logo_bitmap.h"
#include "utf16_text.h"
#include "window_class.h"
#include "window_placement.h"

namespace tolvex::shell::win32 {

using tolvex::win32::Utf8ToUtf16;

Tfmabout* fmabout = nullptr;

namespace {

constexpr wchar_t kWindowClass[] = L"Tfmabout";
// Close only: a system menu, no minimise or maximise button; the default sizable border.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr int kButton1Id = 200;

// The toolkit's default font: the desktop's message font.
HFONT DefaultFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

Tfmabout::Tfmabout(Application& app, HWND owner) : app_(app), owner_(owner) {
    RegisterWindowClass(app_.Instance(), kWindowClass, OwnerWindowProc<Tfmabout>, app_.Icon());

    namespace form = fmabout_form;
    handle_ = CreateWindowExW(0, kWindowClass, Utf8ToUtf16(form::kWindow.text).c_str(),
                              kWindowStyle, 0, 0, 0, 0, owner_, nullptr, app_.Instance(), this);
    const SIZE frame = FrameSizeFor(handle_, form::kWindow.width, form::kWindow.height);
    SetWindowPos(handle_, nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    font_ = DefaultFont();
    logo_ = LoadLogoBitmap(app_.Instance());
    // In the form's tab order; the static texts are no tab stops, so the button alone takes
    // the focus.
    const auto add = [&](const FormControl& control, int id) {
        return CreateFormControl(handle_, control, id, font_);
    };
    StaticText1 = add(form::StaticText1, -1);
    StaticText2 = add(form::StaticText2, -1);
    Button1 = add(form::Button1, kButton1Id);
    StaticText3 = add(form::StaticText3, -1);
    Image1 = add(form::Image1, -1);
    SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo_));
}

Tfmabout::~Tfmabout() {
    DestroyWindow(handle_);
    DeleteObject(logo_);
    DeleteObject(font_);
    if (fmabout == this) fmabout = nullptr;
}

void Tfmabout::ShowModal() {
    CentreOnWorkArea(handle_);
    open_ = true;
    EnableWindow(owner_, FALSE);
    app_.SetDialogOwner(handle_);
    ShowWindow(handle_, SW_SHOW);
    SetForegroundWindow(handle_);
    SetFocus(Button1);
    MSG msg;
    while (open_) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            // The program is ending: the main loop is to see the quit message too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            Close();
            break;
        }
        if (IsDialogMessageW(handle_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Tfmabout::Close() {
    if (!open_) return;
    open_ = false;
    // The owner is enabled before this window hides, so that it becomes the active window.
    EnableWindow(owner_, TRUE);
    app_.SetDialogOwner(owner_);
    ShowWindow(handle_, SW_HIDE);
}

void Tfmabout::Button1Click(HWND /*Sender*/) { Close(); }

LRESULT Tfmabout::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handle_ == nullptr) handle_ = window;  // messages come before CreateWindowExW returns
    switch (message) {
        case WM_COMMAND:
            // Escape arrives as IDCANCEL and does nothing: the window has no cancel button.
            if (LOWORD(wParam) == kButton1Id && HIWORD(wParam) == BN_CLICKED) Button1Click(Button1);
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace tolvex::shell::win32
