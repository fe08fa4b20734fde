#include "dpi_scale.h"

namespace tolvex::shell::win32 {

namespace {

// A function that older Windows lacks, or null there; the module is loaded already.
template <typename Function>
Function* LibraryFunction(const wchar_t* module, const char* name) {
    // Through the generic function type, which GCC accepts for any function pointer.
    return reinterpret_cast<Function*>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(module), name)));
}

template <typename Function>
Function* User32Function(const char* name) {
    return LibraryFunction<Function>(L"user32.dll", name);
}

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
    static auto* const getDpiForWindow = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    return SystemDpi();
}

int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kDesignDpi); }

ScaledRect ScaledPlace(const FormControl& control, UINT dpi) {
    return {Scaled(control.left, dpi), Scaled(control.top, dpi), Scaled(control.width, dpi),
            Scaled(control.height, dpi)};
}

void SetClientSize(HWND window, int width, int height) {
    // The frame and the menu bar are measured on the window itself: a menu bar's height follows
    // its font and, in a narrow window, the lines it wraps onto. A second pass catches a menu
    // bar that wrapped differently at the new width.
    for (int pass = 0; pass < 2; ++pass) {
        RECT outer;
        RECT inner;
        GetWindowRect(window, &outer);
        GetClientRect(window, &inner);
        if (inner.right == width && inner.bottom == height) return;
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + width - inner.right,
                     outer.bottom - outer.top + height - inner.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MoveToSuggestedPlace(HWND window, LPARAM suggestion) {
    const RECT* suggested = reinterpret_cast<const RECT*>(suggestion);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT MessageFont(UINT dpi) {
    static auto* const forDpi =
        User32Function<BOOL WINAPI(UINT, UINT, void*, UINT, UINT)>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi == nullptr || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        // The system's metrics, which are those of the system DPI.
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfMessageFont.lfHeight = MulDiv(
            metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

int SystemMetric(int index, UINT dpi) {
    static auto* const forDpi = User32Function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi != nullptr) return forDpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

HICON SystemIcon(const wchar_t* id, UINT dpi) {
    // In the common controls of version 6 alone, which the manifest asks for.
    static auto* const scaleDown =
        LibraryFunction<HRESULT WINAPI(HINSTANCE, PCWSTR, int, int, HICON*)>(
            L"comctl32.dll", "LoadIconWithScaleDown");
    const int size = SystemMetric(SM_CXICON, dpi);
    HICON icon = nullptr;
    if (scaleDown != nullptr && scaleDown(nullptr, id, size, size, &icon) == S_OK) return icon;
    return CopyIcon(LoadIconW(nullptr, id));
}

}  // namespace tolvex::shell::win32
