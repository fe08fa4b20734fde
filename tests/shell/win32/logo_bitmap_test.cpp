// The About window's logo, decoded from the test program's resources as from the program's.
#include "logo_bitmap.h"

#include <gtest/gtest.h>

#include "application.h"

namespace tolvex::shell::win32 {
namespace {

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// At 150 % the logo keeps its proportions: both sides grow by half.
TEST(Win32LogoBitmap, ScalesBothSidesWithTheDpi) {
    const Application app(GetModuleHandleW(nullptr));
    HBITMAP atDesign = LoadLogoBitmap(app.Instance(), 96);
    HBITMAP at150 = LoadLogoBitmap(app.Instance(), 144);
    ASSERT_NE(atDesign, nullptr);
    ASSERT_NE(at150, nullptr);
    const SIZE design = SizeOf(atDesign);
    const SIZE scaled = SizeOf(at150);
    EXPECT_GT(design.cx, 0);
    EXPECT_EQ(scaled.cx, MulDiv(design.cx, 3, 2));
    EXPECT_EQ(scaled.cy, MulDiv(design.cy, 3, 2));
    DeleteObject(atDesign);
    DeleteObject(at150);
}

}  // namespace
}  // namespace tolvex::shell::win32
