// The Win32 message dialogs, opened in the test's own process: what each key and the close box
// answer, and where the icon, the text and the buttons are drawn.
#include "message_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "utf16_text.h"

namespace tolvex::shell::win32 {
namespace {

// Long enough for a dialog to show on a loaded machine.
constexpr std::chrono::seconds kPatience{20};

// What the test does once the dialog shows, from inside the dialog's own modal loop.
struct Driver {
    std::function<void(HWND dialog)> onShown;
    std::chrono::steady_clock::time_point deadline;
    bool shown = false;
    bool unanswered = false;  // still open when the patience ran out
};
Driver* driver = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    if (std::chrono::steady_clock::now() > driver->deadline) {
        if (driver->unanswered) return;
        // The dialog's loop ends on the quit message and leaves it queued.
        driver->unanswered = true;
        PostQuitMessage(0);
        return;
    }
    if (driver->shown) return;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) return;
    driver->shown = true;
    driver->onShown(dialog);
}

// Shows the dialog, runs onShown once it is on the screen, and gives its answer; fails the
// test when the dialog did not answer in time.
DialogButton Answer(const MessageDialog& content, std::function<void(HWND dialog)> onShown) {
    Driver run{std::move(onShown), std::chrono::steady_clock::now() + kPatience};
    driver = &run;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, Poll);
    const DialogButton answer = ShowMessageDialog(nullptr, content);
    KillTimer(nullptr, timer);
    driver = nullptr;
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_TRUE(run.shown) << "the dialog never showed";
    EXPECT_FALSE(run.unanswered) << "the dialog did not answer";
    return answer;
}

// A key pressed and released in the control that has the focus, as the keyboard sends it.
void Press(HWND dialog, WPARAM key) {
    HWND focus = GetFocus();
    HWND target = focus != nullptr && IsChild(dialog, focus) ? focus : dialog;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

struct AnswerCase {
    const char* name;
    MessageDialog dialog;
    std::function<void(HWND dialog)> act;
    DialogButton answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class MessageDialogAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MessageDialogAnswers, AsTheUserMeantIt) {
    EXPECT_EQ(Answer(GetParam().dialog, GetParam().act), GetParam().answer);
}

const auto kEscape = [](HWND dialog) { Press(dialog, VK_ESCAPE); };
const auto kEnter = [](HWND dialog) { Press(dialog, VK_RETURN); };
// Space presses the focused button: the default one has the focus.
const auto kSpace = [](HWND dialog) { Press(dialog, VK_SPACE); };
const auto kCloseBox = [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); };

const AnswerCase kAnswerCases[] = {
    {"FailureEscapeEnds", FailureDialog("broken"), kEscape, DialogButton::Cancel},
    {"FailureCloseBoxEnds", FailureDialog("broken"), kCloseBox, DialogButton::Cancel},
    {"FailureEnterGoesOn", FailureDialog("broken"), kEnter, DialogButton::Ok},
    {"FailureSpaceGoesOn", FailureDialog("broken"), kSpace, DialogButton::Ok},
    {"WarningEscape", WarningDialog("密碼空白"), kEscape, DialogButton::Ok},
    {"WarningSpace", WarningDialog("密碼空白"), kSpace, DialogButton::Ok},
};

INSTANTIATE_TEST_SUITE_P(Keys, MessageDialogAnswers, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

RECT PlaceIn(HWND parent, HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

// The colour bits of an icon's picture, and its width.
struct IconPicture {
    int width = 0;
    std::vector<DWORD> bits;
    bool operator==(const IconPicture&) const = default;
};

IconPicture PictureOf(HICON icon) {
    IconPicture picture;
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) return picture;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    picture.width = bitmap.bmWidth;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = bitmap.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    picture.bits.resize(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, picture.bits.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return picture;
}

// The system's icon at the size a dialog's icon has.
IconPicture SystemPicture(const wchar_t* id) {
    const int size = GetSystemMetrics(SM_CXICON);
    return PictureOf(
        static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, size, size, LR_SHARED)));
}

struct LayoutCase {
    const char* name;
    MessageDialog dialog;
    const wchar_t* icon;
    UINT dpi = 96;  // of the monitor that the dialog is moved to once shown
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class MessageDialogLayout : public ::testing::TestWithParam<LayoutCase> {};

// The icon, the text and the buttons each keep the margin from the others and from the edges,
// the text fits its line, a text lower than the icon is centred beside it, and the buttons are
// centred below both.
TEST_P(MessageDialogLayout, KeepsItsPartsApart) {
    const LayoutCase& c = GetParam();
    Answer(c.dialog, [&c](HWND dialog) {
        if (c.dpi != 96) {
            RECT suggested{};
            GetWindowRect(dialog, &suggested);
            SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                         reinterpret_cast<LPARAM>(&suggested));
        }
        HWND icon = nullptr, text = nullptr;
        std::vector<RECT> buttons;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const bool isIcon = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
            if (ClassOf(child) == L"Button")
                buttons.push_back(PlaceIn(dialog, child));
            else if (isIcon)
                icon = child;
            else
                text = child;
        }
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(buttons.size(), c.dialog.buttons.size());

        const IconPicture shown =
            PictureOf(reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)));
        EXPECT_EQ(shown.width, MulDiv(GetSystemMetrics(SM_CXICON), c.dpi, 96))
            << "the icon's picture has the size of its place";
        if (c.dpi == 96) {
            EXPECT_TRUE(shown == SystemPicture(c.icon)) << "not the system's icon for the dialog";
        }
        const int margin = MulDiv(12, c.dpi, 96);
        RECT client{};
        GetClientRect(dialog, &client);
        const RECT iconPlace = PlaceIn(dialog, icon);
        const RECT textPlace = PlaceIn(dialog, text);
        EXPECT_GE(iconPlace.left, margin);
        EXPECT_GE(iconPlace.top, margin);
        EXPECT_GE(textPlace.left, iconPlace.right + margin) << "text against the icon";
        EXPECT_GE(textPlace.top, margin);
        EXPECT_GE(client.right - textPlace.right, margin);
        const int textHeight = textPlace.bottom - textPlace.top;
        if (textHeight < iconPlace.bottom - iconPlace.top) {
            EXPECT_NEAR(textPlace.top + textPlace.bottom, iconPlace.top + iconPlace.bottom, 2)
                << "a short text is centred beside the icon";
        }
        const int bodyBottom = std::max(iconPlace.bottom, textPlace.bottom);
        const int buttonsLeft = buttons.front().left;
        const int buttonsRight = buttons.back().right;
        EXPECT_NEAR(buttonsLeft, client.right - buttonsRight, 1) << "buttons not centred";
        for (const RECT& button : buttons) {
            EXPECT_GE(button.top, bodyBottom + margin) << "button against the text or the icon";
            EXPECT_GE(client.bottom - button.bottom, margin);
        }

        // A single line is drawn whole, '&' and all, in the text's own font.
        const std::wstring line = tolvex::win32::Utf8ToUtf16(c.dialog.text);
        // A line longer than the widest text wraps at that width, scaled.
        const int wrapWidth = MulDiv(480, c.dpi, 96);
        if (line.find_first_of(L"\r\n") == std::wstring::npos) {
            HDC dc = GetDC(text);
            const HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
            SIZE drawn{};
            GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &drawn);
            SelectObject(dc, old);
            ReleaseDC(text, dc);
            if (drawn.cx <= wrapWidth) {
                EXPECT_LE(drawn.cx, textPlace.right - textPlace.left) << "the line is cut off";
                EXPECT_LE(drawn.cy, textHeight);
            } else {
                EXPECT_GT(textPlace.right - textPlace.left, wrapWidth * 3 / 4)
                    << "wrapped short of the scaled width";
            }
        }

        EXPECT_TRUE(GetWindowLongW(dialog, GWL_STYLE) & WS_SYSMENU) << "no close box";
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
}

const LayoutCase kLayoutCases[] = {
    {"FailureOfSeveralLines", FailureDialog("Socket Error # 10061\r\nConnection refused."),
     IDI_ERROR},
    {"WarningOfOneLine", WarningDialog("密碼空白"), IDI_WARNING},
    {"LineWithAmpersands", WarningDialog("a&b && c&&& the service's status & more"), IDI_WARNING},
    {"FailureAt150Percent", FailureDialog("Socket Error # 10061\r\nConnection refused."), IDI_ERROR,
     144},
    {"LongLineAt150Percent",
     WarningDialog("伺服器回覆的狀態列很長，一行放不下，所以對話框要在它的寬度換行，"
                   "而那個寬度也要跟著螢幕的縮放比例放大，不然對話框會變得又窄又高。"),
     IDI_WARNING, 144},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, MessageDialogLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::shell::win32
