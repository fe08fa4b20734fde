#include "logo_bitmap.h"

#include <objidl.h>
// GDI+'s headers use min and max without defining them.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstring>
#include <memory>

#include "dpi_scale.h"
#include "resource_ids.h"

namespace tolvex::shell::win32 {

namespace {

// GDI+, started by the first logo for the rest of the program: only the About window draws with
// it, so a run that never opens that window never loads it. False when it cannot start.
bool GdiplusStarted() {
    static const struct Session {
        ULONG_PTR token = 0;
        bool started = false;
        Session() {
            const Gdiplus::GdiplusStartupInput input;
            started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
        }
        ~Session() {
            if (started) Gdiplus::GdiplusShutdown(token);
        }
    } session;
    return session.started;
}

// The image drawn at width x height, smoothly; at its own size it is taken as it is.
HBITMAP BitmapOf(Gdiplus::Bitmap& image, int width, int height) {
    HBITMAP bitmap = nullptr;
    const Gdiplus::Color background(255, 255, 255);
    if (width == static_cast<int>(image.GetWidth()) &&
        height == static_cast<int>(image.GetHeight())) {
        image.GetHBITMAP(background, &bitmap);
        return bitmap;
    }
    Gdiplus::Bitmap scaled(width, height, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics graphics(&scaled);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        // The edge pixels repeated outward, so that the filter blends no black into the border.
        Gdiplus::ImageAttributes edges;
        edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        graphics.DrawImage(&image, Gdiplus::Rect(0, 0, width, height), 0, 0,
                           static_cast<INT>(image.GetWidth()), static_cast<INT>(image.GetHeight()),
                           Gdiplus::UnitPixel, &edges);
    }
    if (scaled.GetLastStatus() == Gdiplus::Ok) scaled.GetHBITMAP(background, &bitmap);
    return bitmap;
}

// The logo is drawn at twice the form's size, so that up to 192 DPI it is only ever shrunk,
// which keeps its letters sharp.
constexpr int kLogoDpi = 2 * static_cast<int>(kDesignDpi);

int FromLogoDpi(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kLogoDpi); }

}  // namespace

HBITMAP LoadLogoBitmap(HINSTANCE instance, UINT dpi) {
    if (!GdiplusStarted()) return nullptr;
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(TOLVEX_LOGO_RESOURCE), RT_RCDATA);
    if (resource == nullptr) return nullptr;
    const DWORD size = SizeofResource(instance, resource);
    const void* bytes = LockResource(LoadResource(instance, resource));
    // A stream over a copy: GDI+ reads the image lazily, and the stream frees the copy.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy == nullptr) return nullptr;
    std::memcpy(GlobalLock(copy), bytes, size);
    GlobalUnlock(copy);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
        GlobalFree(copy);
        return nullptr;
    }
    HBITMAP bitmap = nullptr;
    {
        Gdiplus::Bitmap image(stream);
        if (image.GetLastStatus() == Gdiplus::Ok) {
            bitmap = BitmapOf(image, FromLogoDpi(static_cast<int>(image.GetWidth()), dpi),
                              FromLogoDpi(static_cast<int>(image.GetHeight()), dpi));
        }
    }
    stream->Release();
    return bitmap;
}

}  // namespace tolvex::shell::win32
