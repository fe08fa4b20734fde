// The baseline of win32_startup_bench: a bare Win32 window with a label, an edit and a button,
// with the client's Traditional Chinese captions, on nothing but user32 and gdi32.
#include <windows.h>

namespace {

// Closing takes two steps: DefWindowProcW answers WM_CLOSE by destroying the window, and the
// WM_DESTROY that follows posts the quit message that ends the loop in wWinMain. Without that post
// the process would outlive its window.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    // A system colour stands in for a brush as its index plus one, which keeps index 0 distinct
    // from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, L"BareWindow", L"Bare Win32 window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 400, 200, nullptr, nullptr, instance, nullptr);
    CreateWindowExW(0, L"STATIC", L"網域名稱:", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, window,
                    nullptr, instance, nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 40, 200,
                    22, window, nullptr, instance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"手動更新", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 70, 100, 26,
                    window, nullptr, instance, nullptr);
    ShowWindow(window, show);
    // Paints at once, ahead of the loop, if any part of the window needs it.
    UpdateWindow(window);
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, so comparing with > 0 ends the loop on
    // both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Turns key presses into the WM_CHAR messages from which the edit takes typed text.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
