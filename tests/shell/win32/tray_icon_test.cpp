// The tray icon's hidden window in the test's own process under Wine, whose notification area
// takes icons with or without a tray host on the desktop.
#include "tray_icon.h"

#include <gtest/gtest.h>

namespace tolvex::shell::win32 {
namespace {

// The shell announces a new task bar also when its icons stay (after a change of scaling): there
// the icon, added again, is refused as a duplicate, yet it is in the tray and not lost.
TEST(TrayIcon, ANewTaskBarThatKeptTheIconLeavesItInTheTray) {
    int lost = 0;
    TrayIcon icon(
        LoadIconW(nullptr, IDI_APPLICATION), [] {}, [&] { ++lost; });
    icon.Show();
    ASSERT_TRUE(icon.InTray());
    SendMessageW(icon.Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(icon.InTray());
    EXPECT_EQ(lost, 0);
}

// The one refusal Wine's notification area makes: an icon of that window and number (the icon is
// its window's first) is there already. A refused icon is not in the tray, so that minimising
// keeps the window in view.
TEST(TrayIcon, ARefusedIconIsNotInTheTray) {
    TrayIcon icon(
        LoadIconW(nullptr, IDI_APPLICATION), [] {}, [] {});
    NOTIFYICONDATAW first{};
    first.cbSize = sizeof first;
    first.hWnd = icon.Window();
    first.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &first));
    icon.Show();
    EXPECT_FALSE(icon.InTray());
    Shell_NotifyIconW(NIM_DELETE, &first);
}

}  // namespace
}  // namespace tolvex::shell::win32
