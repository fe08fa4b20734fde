// What the Windows program takes from the system for its main window.
#include "program_setup.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tolvex::shell::win32 {
namespace {

bool SameMinute(const update::LocalDateTime& clock, const SYSTEMTIME& system) {
    return clock.year == system.wYear && clock.month == system.wMonth && clock.day == system.wDay &&
           clock.hour == system.wHour && clock.minute == system.wMinute;
}

// The status line's time stamp is the local time.
TEST(Win32ProgramSetup, TheClockGivesTheLocalTime) {
    const ShellSetup setup = ProgramSetup();
    SYSTEMTIME before;
    GetLocalTime(&before);
    const update::LocalDateTime now = setup.clock();
    SYSTEMTIME after;
    GetLocalTime(&after);
    // The minute may turn between the readings.
    EXPECT_TRUE(SameMinute(now, before) || SameMinute(now, after))
        << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":" << now.minute;
}

}  // namespace
}  // namespace tolvex::shell::win32
