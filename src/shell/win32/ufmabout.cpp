#include "ufmabout.h"

#include <utility>

#include "application.h"
#include "dpi_scale.h"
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

// Gives a picture control bitmap in place of given, the one it was given before (or null). The
// common controls 6 draw a copy of a bitmap with alpha and hand that copy back at the next
// exchange, no longer the control's to free: it is freed here, as given is by its owner.
void ExchangeBitmap(HWND picture, HBITMAP bitmap, HBITMAP given) {
    const auto previous = reinterpret_cast<HBITMAP>(
        SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (previous != nullptr && previous != given) DeleteObject(previous);
}

}  // namespace

Tfmabout::Tfmabout(Application& app, HWND owner) : app_(app), owner_(owner) {
    RegisterWindowClass(app_.Instance(), kWindowClass, OwnerWindowProc<Tfmabout>, app_.Icon());

    namespace form = fmabout_form;
    handle_ = CreateCheckedWindow(0, kWindowClass, Utf8ToUtf16(form::kWindow.text).c_str(),
                                  kWindowStyle, 0, 0, 0, 0, owner_, nullptr, app_.Instance(), this);
    // In the form's tab order; the static texts are no tab stops, so the button alone takes
    // the focus.
    StaticText1 = CreateFormControl(handle_, form::StaticText1, -1);
    StaticText2 = CreateFormControl(handle_, form::StaticText2, -1);
    Button1 = CreateFormControl(handle_, form::Button1, kButton1Id);
    StaticText3 = CreateFormControl(handle_, form::StaticText3, -1);
    Image1 = CreateFormControl(handle_, form::Image1, -1);
    LayOut(WindowDpi(handle_));
}

void Tfmabout::LayOut(UINT dpi) {
    namespace form = fmabout_form;
    // The old font and logo are freed once no control uses them.
    const UniqueFont oldFont = std::exchange(font_, UniqueFont(MessageFont(dpi)));
    const UniqueBitmap oldLogo =
        std::exchange(logo_, UniqueBitmap(LoadLogoBitmap(app_.Instance(), dpi)));
    icons_.Set(handle_, app_.Instance(), dpi);
    const std::pair<HWND, const FormControl*> controls[] = {
        {StaticText1, &form::StaticText1}, {StaticText2, &form::StaticText2},
        {Button1, &form::Button1},         {StaticText3, &form::StaticText3},
        {Image1, &form::Image1},
    };
    for (const auto& [window, control] : controls) {
        PlaceFormControl(window, *control, dpi, font_.Get());
    }
    ExchangeBitmap(Image1, logo_.Get(), oldLogo.Get());
    SetClientSize(handle_, Scaled(form::kWindow.width, dpi), Scaled(form::kWindow.height, dpi));
    InvalidateRect(handle_, nullptr, TRUE);
}

Tfmabout::~Tfmabout() {
    ExchangeBitmap(Image1, nullptr, logo_.Get());
    DestroyWindow(handle_);
    if (fmabout == this) fmabout = nullptr;
}

void Tfmabout::ShowModal() {
    CentreOnWorkArea(handle_);
    open_ = true;
    EnableWindow(owner_, FALSE);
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
    const bool active = GetForegroundWindow() == handle_;
    // The owner is enabled before this window hides, so that it becomes the active window.
    EnableWindow(owner_, TRUE);
    ShowWindow(handle_, SW_HIDE);
    // Wine does not always hand the activation back to the owner.
    if (active) SetForegroundWindow(owner_);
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
        case WM_DPICHANGED:
            // Moved to a monitor of another DPI: laid out anew there, where Windows suggests.
            MoveToSuggestedPlace(handle_, lParam);
            LayOut(HIWORD(wParam));
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace tolvex::shell::win32
