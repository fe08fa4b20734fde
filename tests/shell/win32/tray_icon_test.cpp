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

}  // namespace
}  // namespace tolvex::shell::win32
