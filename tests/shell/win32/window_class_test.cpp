// Making windows and registering their classes in the test's own process under Wine: what the
// system refuses is a failure with the class and the system's own message (Wine's words differ
// from Windows'), never a null handle passed on.
#include "window_class.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "system_message.h"

namespace tolvex::shell::win32 {
namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(CreateCheckedWindow, ARefusedWindowThrowsTheClassAndTheSystemsMessage) {
    try {
        CreateCheckedWindow(0, L"TolvexNoSuchClass", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
        ADD_FAILURE() << "a window of a class never registered was made";
    } catch (const std::runtime_error& failure) {
        // Windows reports the class as not found, Wine as not existing.
        const std::string start = "Unable to create a window of the class \"TolvexNoSuchClass\": ";
        const std::string what = failure.what();
        EXPECT_TRUE(what == start + tolvex::win32::SystemMessage(ERROR_CANNOT_FIND_WND_CLASS) ||
                    what == start + tolvex::win32::SystemMessage(ERROR_CLASS_DOES_NOT_EXIST))
            << what;
    }
}

TEST(RegisterWindowClass, ASecondRegistrationCountsAndARefusalThrows) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClass(instance, L"TolvexTestClass", PlainProc, nullptr);
    EXPECT_NO_THROW(RegisterWindowClass(instance, L"TolvexTestClass", PlainProc, nullptr));

    WNDCLASSEXW malformed{};  // no size given: the system refuses it
    malformed.lpfnWndProc = PlainProc;
    malformed.hInstance = instance;
    malformed.lpszClassName = L"TolvexMalformed";
    try {
        RegisterWindowClass(malformed);
        ADD_FAILURE() << "a class without its size was registered";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(failure.what(), "Unable to register the window class \"TolvexMalformed\": " +
                                      tolvex::win32::SystemMessage(ERROR_INVALID_PARAMETER));
    }
}

}  // namespace
}  // namespace tolvex::shell::win32
