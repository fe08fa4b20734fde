#pragma once

#include <windows.h>
// after windows.h, whose types it uses
#include <shellapi.h>

#include <functional>
#include <string>

namespace tolvex::shell::win32 {

// The program's icon in the notification area. Its messages go to a hidden window of its own,
// never disabled by a modal window, so the icon and its menu stay usable while the About
// window is open. A top-level window, not a message-only one, because only top-level windows
// hear the shell's "TaskbarCreated" broadcast, on which the icon is added again.
class TrayIcon {
  public:
    // onRightButtonUp runs when the right button is released over the icon; nothing else the
    // mouse does over the icon is handled. onLost runs when a new task bar is announced and the
    // shown icon cannot be put into it.
    TrayIcon(HICON picture, std::function<void()> onRightButtonUp, std::function<void()> onLost);
    ~TrayIcon();  // removes the icon from the notification area
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Sets the tooltip that Show gives the icon, cut at 127 UTF-16 code units.
    void SetHint(const std::wstring& hint);
    // Adds the icon. When the shell does not take it (no notification area yet), nothing is
    // reported: it is added when the shell announces a new task bar, and onLost runs when that
    // fails. Showing an icon that is shown already does nothing.
    void Show();
    // Takes the icon out of the notification area at once.
    void Remove();
    // True while the shell holds the icon: it took the last addition, and no new task bar has
    // been announced since that did not take it.
    bool InTray() const { return inTray_; }

    // The hidden window, the owner a popup menu of the icon needs.
    HWND Window() const { return window_; }

    // Every message of the hidden window.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    NOTIFYICONDATAW Data(UINT flags) const;
    void Add();
    // On a new task bar: adds the icon, or finds it still there; else reports it lost.
    void AddAgain();

    HICON picture_;
    std::function<void()> onRightButtonUp_;
    std::function<void()> onLost_;
    std::wstring hint_;
    HWND window_ = nullptr;
    UINT taskbarCreated_ = 0;
    bool shown_ = false;
    bool inTray_ = false;
};

}  // namespace tolvex::shell::win32
