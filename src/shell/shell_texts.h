#pragma once

#include <cstdint>

// Every text of the shell that a user reads, with the form's font and the link's colour, for
// both front ends and their tests. The update's status texts and warnings come from the
// update's outcome; the captions of the form's own controls and menus are in its form file.
namespace tolvex::shell::texts {

// The task-bar button's text, the tray icon's tooltip and the failure dialog's title.
inline constexpr char kApplicationTitle[] = "Tolvex Client";

// The title of the warning dialog of an interactive update's missing input.
inline constexpr char kWarningTitle[] = "錯誤";

// The failure dialog: after the failure's message, the lines that say what each button does.
inline constexpr char kFailureDialogLines[] =
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
// The message of a failure that carries none.
inline constexpr char kUnknownFailure[] = "Unknown failure";
// The failure when the platform gives no timer.
inline constexpr char kNoTimersAvailable[] = "No timers available";

// The message dialogs' buttons.
inline constexpr char kOkCaption[] = "&OK";
inline constexpr char kCancelCaption[] = "Cancel";

// The tray icon's menu, PopupMenu1: MenuItem4 and MenuItem5.
inline constexpr char kOpenCaption[] = "開啟";
inline constexpr char kCloseCaption[] = "關閉";

// StaticText6's caption, before the parent domain.
inline constexpr char kLinkCaptionStart[] = "註冊一個帳號 ";

// The form's font, and the Ming-style Traditional Chinese faces that stand in where it is
// missing, first choice first.
inline constexpr char kFormFontName[] = "新細明體";
inline constexpr const char* kFormFontSubstitutes[] = {"AR PL UMing TW", "Noto Serif CJK TC"};
inline constexpr int kFormFontPixelHeight = 16;

// StaticText6, drawn as a link: underlined, in this colour.
struct Colour {
    std::uint8_t red, green, blue;
};
inline constexpr Colour kLinkColour{0, 0, 255};

}  // namespace tolvex::shell::texts
