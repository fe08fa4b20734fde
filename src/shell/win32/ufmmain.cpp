#include "ufmmain.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "application.h"
#include "dpi_scale.h"
#include "fmmain_form.h"
#include "form_controls.h"
#include "hidden_memo.h"
#include "message_dialog.h"
#include "shell_texts.h"
#include "ufmabout.h"
#include "utf16_text.h"
#include "window_class.h"
#include "window_placement.h"

namespace tolvex::shell::win32 {

using tolvex::win32::Utf16ToUtf8;
using tolvex::win32::Utf8ToUtf16;

Tfmmain* fmmain = nullptr;

namespace {

constexpr wchar_t kWindowClass[] = L"Tfmmain";
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr UINT_PTR kTimer1Id = 1;
// The tray menu's entries; the form's menu entries follow them, and the controls' ids start
// above both and stay clear of IDOK and IDCANCEL.
constexpr UINT MenuItem4 = 104;
constexpr UINT MenuItem5 = 105;
constexpr UINT kFirstActionId = 110;
constexpr int kFirstControlId = 200;
// The command id of an entry of the form's menus.
UINT ActionId(const FormAction& action) {
    const auto& actions = fmmain_form::kActions;
    return kFirstActionId +
           static_cast<UINT>(std::find(std::begin(actions), std::end(actions), &action) -
                             std::begin(actions));
}

// The form's font, its height in pixels at 96 DPI scaled to dpi; variable pitch, draft quality,
// ANSI character set.
HFONT FormFont(bool underline, UINT dpi) {
    return CreateFontW(-Scaled(texts::kFormFontPixelHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE,
                       underline, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DRAFT_QUALITY, VARIABLE_PITCH, Utf8ToUtf16(texts::kFormFontName).c_str());
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The caption ends with the parent domain, a build setting, and even the default one does not
// fit the form's width: the rest would wrap below the label, out of sight. So the label grows
// to the right as far as its caption needs in its own font.
void WidenToCaption(HWND label, HFONT font) {
    const std::wstring caption = WindowText(label);
    HDC context = GetDC(label);
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE extent{};
    GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(label, context);
    RECT place{};
    GetWindowRect(label, &place);
    if (extent.cx <= place.right - place.left) return;
    SetWindowPos(label, nullptr, 0, 0, extent.cx, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Tfmmain::Tfmmain(Application& app, ShellSetup setup)
    : app_(app), presenter_(*this, std::move(setup)) {
    fmmain = this;
    RegisterWindowClass(app_.Instance(), kWindowClass, OwnerWindowProc<Tfmmain>, app_.Icon());

    CreateMenus();
    handle_ = CreateCheckedWindow(0, kWindowClass, Utf8ToUtf16(fmmain_form::kWindow.text).c_str(),
                                  kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, MainMenu1, app_.Instance(), this);
    CreateControls();
    LayOut(WindowDpi(handle_));

    Timer1 = std::make_unique<AutoUpdateTimer>(handle_, kTimer1Id, presenter_.AutoUpdateInterval());
    systrayicon = std::make_unique<TrayIcon>(
        app_.Icon(), [this] { ShowTrayMenu(); }, [this] { presenter_.TrayIconLost(); });
    presenter_.FormCreate();
}

Tfmmain::~Tfmmain() {
    aboutWindows_.clear();
    Timer1.reset();
    systrayicon.reset();
    DestroyWindow(handle_);
    if (fmmain == this) fmmain = nullptr;
}

void Tfmmain::CreateMenus() {
    MainMenu1 = CreateMenu();
    for (const FormMenu* menu : fmmain_form::kMenuBar) {
        HMENU popup = CreatePopupMenu();
        for (const FormAction* action : menu->entries) {
            AppendMenuW(popup, MF_STRING, ActionId(*action), Utf8ToUtf16(action->text).c_str());
        }
        AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    Utf8ToUtf16(menu->title).c_str());
        if (menu == &fmmain_form::MenuItem1) MenuItem1 = popup;
    }
    // The one entry is the menu's default, drawn in bold.
    SetMenuDefaultItem(MainMenu1, 0, TRUE);

    PopupMenu1.Reset(CreatePopupMenu());
    AppendMenuW(PopupMenu1.Get(), MF_STRING, MenuItem4, Utf8ToUtf16(texts::kOpenCaption).c_str());
    AppendMenuW(PopupMenu1.Get(), MF_STRING, MenuItem5, Utf8ToUtf16(texts::kCloseCaption).c_str());
}

void Tfmmain::CreateControls() {
    RegisterHiddenMemoClass(app_.Instance());
    // In the order of kControls, which begins with the form's tab order: the order Tab walks.
    // LayOut gives them their places and fonts.
    for (const FormControl* control : fmmain_form::kControls) {
        controls_.push_back(CreateFormControl(
            handle_, *control, kFirstControlId + static_cast<int>(controls_.size())));
    }
    ed_userdomain = ControlOf(fmmain_form::ed_userdomain.name);
    cb_maindomain = ControlOf(fmmain_form::cb_maindomain.name);
    chk_autoupdate = ControlOf(fmmain_form::chk_autoupdate.name);
    Button1 = ControlOf(fmmain_form::Button1.name);
    Memo1 = ControlOf(fmmain_form::Memo1.name);
    StaticText5 = ControlOf(fmmain_form::StaticText5.name);
    StaticText6 = ControlOf(fmmain_form::StaticText6.name);
}

void Tfmmain::SetUpForm(const FormSetup& setup) {
    const std::wstring parentDomain = Utf8ToUtf16(setup.parentDomain);
    MENUITEMINFOW title{};
    title.cbSize = sizeof title;
    title.fMask = MIIM_STRING;
    title.dwTypeData = const_cast<wchar_t*>(parentDomain.c_str());
    for (int place = 0; place < GetMenuItemCount(MainMenu1); ++place) {
        if (GetSubMenu(MainMenu1, place) == MenuItem1) {
            SetMenuItemInfoW(MainMenu1, static_cast<UINT>(place), TRUE, &title);
        }
    }
    DrawMenuBar(handle_);
    SendMessageW(cb_maindomain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(parentDomain.c_str()));
    SendMessageW(cb_maindomain, CB_SETCURSEL, 0, 0);
    for (const std::string_view field : setup.fields) {
        HWND control = ControlOf(field);
        SendMessageW(control, control == cb_maindomain ? CB_LIMITTEXT : EM_SETLIMITTEXT, 0, 0);
    }
    SetWindowTextW(StaticText6, Utf8ToUtf16(setup.linkCaption).c_str());
    WidenToCaption(StaticText6, linkFont_.Get());
    focus_ = ControlOf(setup.initialFocus);
}

void Tfmmain::LayOut(UINT dpi) {
    // The old fonts are freed once no control uses them.
    const UniqueFont oldFont = std::exchange(font_, UniqueFont(FormFont(false, dpi)));
    const UniqueFont oldLinkFont = std::exchange(linkFont_, UniqueFont(FormFont(true, dpi)));
    icons_.Set(handle_, app_.Instance(), dpi);
    // How far the shown controls reach below the form's lowest, made taller for their font.
    int formBottom = 0;
    int placedBottom = 0;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const FormControl& control = *fmmain_form::kControls[i];
        const int bottom =
            PlaceFormControl(controls_[i], control, dpi,
                             control.kind == ControlKind::Link ? linkFont_.Get() : font_.Get());
        if (control.visible) {
            formBottom = std::max(formBottom, Scaled(control.top + control.height, dpi));
            placedBottom = std::max(placedBottom, bottom);
        }
    }
    // The area below the menu bar keeps the form's size whatever the real menu bar measures,
    // grown by what the taller controls add.
    SetClientSize(
        handle_, Scaled(fmmain_form::kWindow.contentWidth, dpi),
        Scaled(fmmain_form::kWindow.contentHeight, dpi) + std::max(0, placedBottom - formBottom));
    WidenToCaption(StaticText6, linkFont_.Get());
    InvalidateRect(handle_, nullptr, TRUE);
}

void Tfmmain::ShowTrayMenu() {
    POINT cursor;
    GetCursorPos(&cursor);
    HWND owner = systrayicon->Window();
    // The owner in front, so that the menu closes when the user clicks elsewhere; the message
    // after it lets the menu close properly the next time.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        PopupMenu1.Get(),
        TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, cursor.x,
        cursor.y, 0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    // The hidden owner would keep the activation: it goes back to the program's window that was
    // active last (the main window, or the About window or a message dialog over it), before the
    // entry chosen acts. A tray host's click has taken it from there already.
    if (HWND back = GetLastActivePopup(handle_); IsWindowVisible(back) != FALSE) {
        SetForegroundWindow(back);
    }
    if (chosen == MenuItem4) presenter_.MenuItem4Click();
    if (chosen == MenuItem5) presenter_.MenuItem5Click();
}

bool Tfmmain::TranslateDialogKeys(MSG& msg) {
    if (msg.hwnd != handle_ && IsChild(handle_, msg.hwnd) == FALSE) return false;
    // The dialog manager would make Enter press the focused button (or the default one) and
    // Escape cancel; in this window both do nothing, whatever has the focus. An open drop-down
    // list still takes them, to close.
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
    if (key && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) &&
        SendMessageW(cb_maindomain, CB_GETDROPPEDSTATE, 0, 0) == FALSE) {
        return true;
    }
    return IsDialogMessageW(handle_, &msg) != FALSE;
}

void Tfmmain::OnCommand(WORD id, WORD code, HWND control) {
    if (control == nullptr) {
        if (id == ActionId(fmmain_form::MenuItem2)) presenter_.MenuItem2Click();
        if (id == ActionId(fmmain_form::MenuItem3)) presenter_.MenuItem3Click();
        return;
    }
    if (control == Button1 && code == BN_CLICKED) presenter_.Button1Click();
    if (control == chk_autoupdate && code == BN_CLICKED) presenter_.chk_autoupdateClick();
    if (control == StaticText6 && code == STN_CLICKED) presenter_.StaticText6Click();
}

LRESULT Tfmmain::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handle_ == nullptr) handle_ = window;  // messages come before CreateWindowExW returns
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_TIMER:
            if (Timer1 && Timer1->IsTick(wParam)) presenter_.Timer1Timer();
            return 0;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) presenter_.FormWindowStateChange();
            return 0;
        case WM_CLOSE:
            presenter_.CloseQuery();
            return 0;
        case WM_SYSCOMMAND:
            // The task bar's close reaches the window even while the About window disables it,
            // where the system's own handling would drop it.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                presenter_.CloseQuery();
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        // A log-off or a shut-down: the program does not object, and stores the settings before
        // the system ends it.
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != FALSE) presenter_.SessionEnd();
            return 0;
        case WM_DPICHANGED:
            // Moved to a monitor of another DPI: laid out anew there, where Windows suggests.
            MoveToSuggestedPlace(handle_, lParam);
            LayOut(HIWORD(wParam));
            return 0;
        case WM_ACTIVATE:
            // A plain window does not keep its focused control as a dialog does.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus)) {
                    focus_ = focus;
                }
            } else if (focus_ != nullptr) {
                SetFocus(focus_);
            }
            return 0;
        case WM_CTLCOLORSTATIC: {
            // Black text, blue for the link, on the window's own background.
            HDC dc = reinterpret_cast<HDC>(wParam);
            const bool link = reinterpret_cast<HWND>(lParam) == StaticText6;
            constexpr texts::Colour blue = texts::kLinkColour;
            SetTextColor(dc, link ? RGB(blue.red, blue.green, blue.blue) : RGB(0, 0, 0));
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND Tfmmain::ControlOf(std::string_view name) const {
    for (std::size_t place = 0; place < controls_.size(); ++place) {
        if (fmmain_form::kControls[place]->name == name) return controls_[place];
    }
    return nullptr;
}

std::string Tfmmain::FieldText(std::string_view control) const {
    return Utf16ToUtf8(WindowText(ControlOf(control)));
}

void Tfmmain::SetFieldText(std::string_view control, const std::string& text) {
    SetWindowTextW(ControlOf(control), Utf8ToUtf16(text).c_str());
}

bool Tfmmain::AutoUpdateChecked() const {
    return SendMessageW(chk_autoupdate, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Tfmmain::SetAutoUpdateChecked(bool checked) {
    SendMessageW(chk_autoupdate, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Tfmmain::SetMemoText(std::string text) { SetHiddenMemoText(Memo1, std::move(text)); }

void Tfmmain::SetStatusText(const std::string& text) {
    SetWindowTextW(StaticText5, Utf8ToUtf16(text).c_str());
}

bool Tfmmain::StartTimer() { return Timer1->Start(); }

void Tfmmain::StopTimer() { Timer1->Stop(); }

bool Tfmmain::Visible() const { return IsWindowVisible(handle_) != FALSE; }

bool Tfmmain::Minimized() const { return IsIconic(handle_) != FALSE; }

void Tfmmain::ShowCentred() { ShowNormalCentred(handle_); }

void Tfmmain::BringToFront() { SetForegroundWindow(handle_); }

void Tfmmain::HideMinimized() {
    // Hiding takes the task-bar button with the window; ShowCentred brings the window back at its
    // normal size.
    ShowWindow(handle_, SW_HIDE);
}

void Tfmmain::ShowTrayIcon(const std::string& tooltip) {
    systrayicon->SetHint(Utf8ToUtf16(tooltip));
    systrayicon->Show();
}

bool Tfmmain::IconShown() const { return systrayicon->InTray(); }

DialogButton Tfmmain::Ask(const MessageDialog& dialog, DialogOwner owner) {
    if (owner == DialogOwner::AboutWindow) return ShowMessageDialog(fmabout->Handle(), dialog);
    if (owner == DialogOwner::MainWindow) return ShowMessageDialog(handle_, dialog);
    // A dialog of its own disables no window: the hidden main window stays out of use all the
    // same, should the tray's menu show it meanwhile.
    EnableWindow(handle_, FALSE);
    const DialogButton answer = ShowMessageDialog(nullptr, dialog);
    EnableWindow(handle_, TRUE);
    return answer;
}

void Tfmmain::OpenUrl(const std::string& url) {
    ShellExecuteW(nullptr, L"open", Utf8ToUtf16(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Tfmmain::ShowAboutModal() {
    aboutWindows_.push_back(std::make_unique<Tfmabout>(app_, handle_));
    fmabout = aboutWindows_.back().get();
    fmabout->ShowModal();
}

bool Tfmmain::AboutOpen() const {
    for (const auto& about : aboutWindows_) {
        if (about->Visible()) return true;
    }
    return false;
}

void Tfmmain::CloseAbout() {
    for (auto& about : aboutWindows_) about->Close();
}

void Tfmmain::RequestClose() { SendMessageW(handle_, WM_CLOSE, 0, 0); }

void Tfmmain::Quit(int exitCode) {
    // A close can come while the menu bar is in keyboard mode, as when Alt+F4's key events
    // arrive in one burst and Alt starts the menu before F4 closes: that loop would never see
    // the quit message.
    EndMenu();
    PostQuitMessage(exitCode);
}

void Tfmmain::Kill(int exitCode) {
    // Windows leaves the icon of an ended process in the tray.
    systrayicon->Remove();
    std::_Exit(exitCode);
}

}  // namespace tolvex::shell::win32
