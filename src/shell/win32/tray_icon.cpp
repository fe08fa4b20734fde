#include "tray_icon.h"

#include <algorithm>
#include <cwchar>

#include "window_class.h"

namespace tolvex::shell::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"TolvexTrayIcon";
constexpr UINT kCallbackMessage = WM_APP + 1;
constexpr UINT kIconId = 1;

}  // namespace

TrayIcon::TrayIcon(HICON picture, std::function<void()> onRightButtonUp,
                   std::function<void()> onLost)
    : picture_(picture), onRightButtonUp_(std::move(onRightButtonUp)), onLost_(std::move(onLost)) {
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClass(instance, kWindowClass, OwnerWindowProc<TrayIcon>, nullptr);
    window_ = CreateCheckedWindow(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, instance, this);
}

TrayIcon::~TrayIcon() {
    Remove();
    DestroyWindow(window_);
}

// Only stores the text; the icon takes it up when Data next fills a structure for Add.
void TrayIcon::SetHint(const std::wstring& hint) { hint_ = hint; }

void TrayIcon::Show() {
    if (shown_) return;
    // Set before Add and whatever its outcome, so that a failed attempt is repeated on
    // "TaskbarCreated".
    shown_ = true;
    Add();
}

void TrayIcon::Remove() {
    if (!shown_) return;
    shown_ = false;
    inTray_ = false;
    NOTIFYICONDATAW data = Data(0);
    Shell_NotifyIconW(NIM_DELETE, &data);
}

void TrayIcon::Add() {
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // Without a notification area the icon comes with the next "TaskbarCreated".
    inTray_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void TrayIcon::AddAgain() {
    Add();
    // The shell also announces a task bar that kept its icons (after a change of the display's
    // scaling, for one): there the icon is still in place, and adding it again is refused.
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    if (!inTray_) inTray_ = Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    if (!inTray_) onLost_();
}

NOTIFYICONDATAW TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = picture_;
    // One place is left for the terminator, which the zeroed structure supplies: a hint of 200
    // characters is cut to 127.
    const std::size_t length = std::min(hint_.size(), std::size(data.szTip) - 1);
    std::wmemcpy(data.szTip, hint_.data(), length);
    return data;
}

LRESULT TrayIcon::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without NIM_SETVERSION the mouse message is lParam itself.
    if (message == kCallbackMessage && lParam == WM_RBUTTONUP) {
        onRightButtonUp_();
        return 0;
    }
    if (message == taskbarCreated_ && shown_) {
        AddAgain();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tolvex::shell::win32
