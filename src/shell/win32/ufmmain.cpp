#include "ufmmain.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

#include "application.h"
#include "dpi_scale.h"
#include "fmmain_form.h"
#include "settings.h"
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
// Menu entries; control ids start above them and stay clear of IDOK and IDCANCEL.
constexpr UINT MenuItem2 = 102;
constexpr UINT MenuItem3 = 103;
constexpr UINT MenuItem4 = 104;
constexpr UINT MenuItem5 = 105;
constexpr int kFirstControlId = 200;
// The drop-down list's room below the combo box's field: its one item and a margin.
constexpr int kComboListHeight = 100;
constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kField = ES_AUTOHSCROLL | WS_TABSTOP;

// The form's height holds a menu bar of this height; the client area below it keeps its size
// whatever the real menu bar measures.
constexpr int kFormMenuBarHeight = 19;

// The form's font: "新細明體", 16 pixels high at 96 DPI, variable pitch, draft quality, ANSI
// character set.
HFONT FormFont(bool underline, UINT dpi) {
    return CreateFontW(-Scaled(16, dpi), 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH,
                       L"新細明體");
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string FieldText(HWND field) { return Utf16ToUtf8(WindowText(field)); }

void SetFieldText(HWND field, const std::string& text) {
    SetWindowTextW(field, Utf8ToUtf16(text).c_str());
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

// Listed in no particular order: the controls are created in the form's tab order, which is also
// the order Tab walks them in.
struct Tfmmain::ControlKind {
    const FormControl* form;
    HWND Tfmmain::*member;
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle;
};

const Tfmmain::ControlKind Tfmmain::kControlKinds[] = {
    {&fmmain_form::StaticText1, &Tfmmain::StaticText1, L"STATIC", kLabel, 0},
    {&fmmain_form::ed_userdomain, &Tfmmain::ed_userdomain, L"EDIT", kField, WS_EX_CLIENTEDGE},
    {&fmmain_form::cb_maindomain, &Tfmmain::cb_maindomain, L"COMBOBOX",
     CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0},
    {&fmmain_form::StaticText2, &Tfmmain::StaticText2, L"STATIC", kLabel, 0},
    {&fmmain_form::StaticText3, &Tfmmain::StaticText3, L"STATIC", kLabel, 0},
    {&fmmain_form::ed_account, &Tfmmain::ed_account, L"EDIT", kField, WS_EX_CLIENTEDGE},
    {&fmmain_form::StaticText4, &Tfmmain::StaticText4, L"STATIC", kLabel, 0},
    {&fmmain_form::ed_pass, &Tfmmain::ed_pass, L"EDIT", kField | ES_PASSWORD, WS_EX_CLIENTEDGE},
    {&fmmain_form::chk_autoupdate, &Tfmmain::chk_autoupdate, L"BUTTON",
     BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {&fmmain_form::Button1, &Tfmmain::Button1, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0},
    // Never shown and disabled: it only holds the last reply.
    {&fmmain_form::Memo1, &Tfmmain::Memo1, L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | WS_DISABLED,
     WS_EX_CLIENTEDGE},
    {&fmmain_form::StaticText5, &Tfmmain::StaticText5, L"STATIC", kLabel, 0},
    {&fmmain_form::StaticText6, &Tfmmain::StaticText6, L"STATIC", kLabel | SS_NOTIFY, 0},
};

Tfmmain::Tfmmain(Application& app, ShellSetup setup) : app_(app), core_(std::move(setup)) {
    fmmain = this;
    RegisterWindowClass(app_.Instance(), kWindowClass, OwnerWindowProc<Tfmmain>, app_.Icon());

    CreateMenus();
    handle_ = CreateWindowExW(0, kWindowClass, fmmain_form::kWindow.text, kWindowStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                              MainMenu1, app_.Instance(), this);
    app_.SetDialogOwner(handle_);
    CreateControls();
    LayOut(WindowDpi(handle_));

    Timer1 = std::make_unique<AutoUpdateTimer>(handle_, kTimer1Id, core_.AutoUpdateInterval());
    systrayicon = std::make_unique<TrayIcon>(app_.Icon(), [this] { ShowTrayMenu(); });
    app_.SetBeforeKill([this] { systrayicon->Remove(); });
    FormCreate(handle_);
}

Tfmmain::~Tfmmain() {
    app_.SetBeforeKill({});
    aboutWindows_.clear();
    Timer1.reset();
    systrayicon.reset();
    DestroyWindow(handle_);
    DestroyMenu(PopupMenu1);
    DeleteObject(font_);
    DeleteObject(linkFont_);
    if (fmmain == this) fmmain = nullptr;
}

void Tfmmain::CreateMenus() {
    MainMenu1 = CreateMenu();
    MenuItem1 = CreatePopupMenu();
    AppendMenuW(MenuItem1, MF_STRING, MenuItem2, L"註冊帳號");
    AppendMenuW(MenuItem1, MF_STRING, MenuItem3, L"關於");
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(MenuItem1),
                Utf8ToUtf16(core_.ParentDomain()).c_str());
    // The one entry is the menu's default, drawn in bold.
    SetMenuDefaultItem(MainMenu1, 0, TRUE);

    PopupMenu1 = CreatePopupMenu();
    AppendMenuW(PopupMenu1, MF_STRING, MenuItem4, L"開啟");
    AppendMenuW(PopupMenu1, MF_STRING, MenuItem5, L"關閉");
}

void Tfmmain::CreateControls() {
    for (const FormControl* control : fmmain_form::kTabOrder) {
        const ControlKind& kind = KindOf(*control);
        const DWORD visible = kind.member == &Tfmmain::Memo1 ? 0 : WS_VISIBLE;
        const auto index = &kind - std::begin(kControlKinds);
        this->*kind.member =
            CreateWindowExW(kind.extendedStyle, kind.windowClass, control->text,
                            WS_CHILD | visible | kind.style, 0, 0, 0, 0, handle_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                            app_.Instance(), nullptr);
    }
    const std::wstring parentDomain = Utf8ToUtf16(core_.ParentDomain());
    SendMessageW(cb_maindomain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(parentDomain.c_str()));
    SendMessageW(cb_maindomain, CB_SETCURSEL, 0, 0);
    SetFieldText(StaticText6, core_.LinkCaption());
    focus_ = ed_userdomain;
}

const Tfmmain::ControlKind& Tfmmain::KindOf(const FormControl& control) {
    return *std::find_if(std::begin(kControlKinds), std::end(kControlKinds),
                         [&](const ControlKind& kind) { return kind.form == &control; });
}

void Tfmmain::LayOut(UINT dpi) {
    // The old fonts are freed once no control uses them.
    HFONT oldFont = font_;
    HFONT oldLinkFont = linkFont_;
    font_ = FormFont(false, dpi);
    linkFont_ = FormFont(true, dpi);
    icons_.Set(handle_, app_.Instance(), dpi);
    SetClientSize(handle_, Scaled(fmmain_form::kWindow.width, dpi),
                  Scaled(fmmain_form::kWindow.height - kFormMenuBarHeight, dpi));
    for (const ControlKind& kind : kControlKinds) {
        HWND window = this->*kind.member;
        const ScaledRect place = ScaledPlace(*kind.form, dpi);
        const int listHeight =
            kind.member == &Tfmmain::cb_maindomain ? Scaled(kComboListHeight, dpi) : 0;
        SendMessageW(
            window, WM_SETFONT,
            reinterpret_cast<WPARAM>(kind.member == &Tfmmain::StaticText6 ? linkFont_ : font_),
            FALSE);
        MoveWindow(window, place.left, place.top, place.width, place.height + listHeight, FALSE);
    }
    // The combo box's closed height is its field's, which follows the font; the form's is
    // the whole box.
    SendMessageW(cb_maindomain, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 Scaled(fmmain_form::cb_maindomain.height - 6, dpi));
    WidenToCaption(StaticText6, linkFont_);
    InvalidateRect(handle_, nullptr, TRUE);
    if (oldFont != nullptr) DeleteObject(oldFont);
    if (oldLinkFont != nullptr) DeleteObject(oldLinkFont);
}

void Tfmmain::FormCreate(HWND /*Sender*/) {
    bool autoupdate = false;
    app_.Guard([&] {
        const settings::StoredSettings stored = core_.LoadSettings();
        ShowValues(stored);
        autoupdate = stored.autoupdate;
    });
    // After a failed load the fields keep their initial state and automatic updating stays off.
    SendMessageW(chk_autoupdate, BM_SETCHECK, autoupdate ? BST_CHECKED : BST_UNCHECKED, 0);
    app_.Guard([&] { Timer1->SetEnabled(autoupdate); });
    systrayicon->SetHint(Utf8ToUtf16(kApplicationTitle));
    systrayicon->Show();
}

void Tfmmain::FormClose(HWND /*Sender*/) { core_.SaveSettings(FieldValues()); }

HWND Tfmmain::FieldOf(const TextField& field) const {
    for (const ControlKind& kind : kControlKinds) {
        if (kind.form->name == field.control) return this->*kind.member;
    }
    return nullptr;
}

settings::StoredSettings Tfmmain::FieldValues() const {
    settings::StoredSettings values;
    for (const TextField& field : kTextFields) values.*field.value = FieldText(FieldOf(field));
    values.autoupdate = SendMessageW(chk_autoupdate, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return values;
}

void Tfmmain::ShowValues(const settings::StoredSettings& values) {
    for (const TextField& field : kTextFields) SetFieldText(FieldOf(field), values.*field.value);
}

void Tfmmain::OnClose() {
    // When storing fails, the window stays as it was, shown or in the tray, so that closing can
    // be tried again.
    if (!app_.Guard([&] { FormClose(handle_); })) return;
    // An open About window closes as if its button had been pressed, which ends its modal
    // loop; the main loop then ends on the quit message.
    for (auto& about : aboutWindows_) about->Close();
    // A close can come while the menu bar is in keyboard mode, as when Alt+F4's key events
    // arrive in one burst and Alt starts the menu before F4 closes: that loop would never see
    // the quit message.
    EndMenu();
    PostQuitMessage(0);
}

void Tfmmain::FormWindowStateChange(HWND /*Sender*/) {
    if (!IsIconic(handle_)) return;
    // Hiding takes the task-bar button with the window; Show brings the window back at its
    // normal size.
    ShowWindow(handle_, SW_HIDE);
}

void Tfmmain::Show() {
    if (!IsWindowVisible(handle_)) {
        ShowNormalCentred(handle_);
        return;
    }
    // Behind an open About window the main window stays where it is.
    if (AboutOpen()) return;
    SetForegroundWindow(handle_);
}

bool Tfmmain::AboutOpen() const {
    for (const auto& about : aboutWindows_) {
        if (about->Visible()) return true;
    }
    return false;
}

void Tfmmain::Button1Click(HWND /*Sender*/) { RunUpdate(update::UpdateMode::Interactive); }

void Tfmmain::Timer1Timer(HWND /*Sender*/) {
    if (MainWindowCore::TickRunsUpdate(app_.MessageDialogOpen())) {
        RunUpdate(update::UpdateMode::Quiet);
    }
}

void Tfmmain::RunUpdate(update::UpdateMode mode) {
    app_.Guard([&] {
        const UpdateEffect effect = core_.RunUpdate(mode, FieldValues());
        if (effect.memoText) SetFieldText(Memo1, *effect.memoText);
        if (effect.statusText) SetFieldText(StaticText5, *effect.statusText);
        if (effect.warningText) app_.ShowWarning(*effect.warningText);
    });
}

void Tfmmain::chk_autoupdateClick(HWND /*Sender*/) {
    app_.Guard([&] {
        Timer1->SetEnabled(SendMessageW(chk_autoupdate, BM_GETCHECK, 0, 0) == BST_CHECKED);
    });
}

void Tfmmain::MenuItem2Click(HWND /*Sender*/) { OpenRegistrationPage(); }

void Tfmmain::StaticText6Click(HWND /*Sender*/) { OpenRegistrationPage(); }

void Tfmmain::OpenRegistrationPage() {
    // Nothing is reported when the shell cannot open it.
    ShellExecuteW(nullptr, L"open", Utf8ToUtf16(core_.RegistrationPage()).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

void Tfmmain::MenuItem3Click(HWND /*Sender*/) {
    aboutWindows_.push_back(std::make_unique<Tfmabout>(app_, handle_));
    fmabout = aboutWindows_.back().get();
    fmabout->ShowModal();
}

void Tfmmain::MenuItem4Click(HWND /*Sender*/) { Show(); }

void Tfmmain::MenuItem5Click(HWND /*Sender*/) { SendMessageW(handle_, WM_CLOSE, 0, 0); }

void Tfmmain::ShowTrayMenu() {
    POINT cursor;
    GetCursorPos(&cursor);
    HWND owner = systrayicon->Window();
    // The owner in front, so that the menu closes when the user clicks elsewhere; the message
    // after it lets the menu close properly the next time.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        PopupMenu1, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        cursor.x, cursor.y, 0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen == MenuItem4) MenuItem4Click(owner);
    if (chosen == MenuItem5) MenuItem5Click(owner);
}

bool Tfmmain::TranslateDialogKeys(MSG& msg) { return IsDialogMessageW(handle_, &msg) != FALSE; }

void Tfmmain::OnCommand(WORD id, WORD code, HWND control) {
    if (control == nullptr) {
        if (id == MenuItem2) MenuItem2Click(handle_);
        if (id == MenuItem3) MenuItem3Click(handle_);
        return;
    }
    if (control == Button1 && code == BN_CLICKED) Button1Click(Button1);
    if (control == chk_autoupdate && code == BN_CLICKED) chk_autoupdateClick(chk_autoupdate);
    if (control == StaticText6 && code == STN_CLICKED) StaticText6Click(StaticText6);
}

LRESULT Tfmmain::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handle_ == nullptr) handle_ = window;  // messages come before CreateWindowExW returns
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_TIMER:
            if (Timer1 && Timer1->IsTick(wParam)) Timer1Timer(handle_);
            return 0;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) FormWindowStateChange(handle_);
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI: laid out anew there, where Windows suggests.
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(handle_, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            LayOut(HIWORD(wParam));
            return 0;
        }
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
            SetTextColor(dc, link ? RGB(0, 0, 255) : RGB(0, 0, 0));
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace tolvex::shell::win32
