#pragma once

namespace tolvex::shell::win32 {

// One control of a form as its layout file gives it: its name, the rectangle in pixels,
// relative to the client area, and its caption or initial text.
struct FormControl {
    const char* name;
    int left;
    int top;
    int width;
    int height;
    const wchar_t* text;
};

}  // namespace tolvex::shell::win32
