#pragma once

#include <string>
#include <vector>

namespace tolvex::shell {

// The exit code when the user ends the program from the dialog for unhandled failures.
inline constexpr int kKilledExitCode = 3;

enum class DialogIcon { Error, Warning };
enum class DialogButton { Ok, Cancel };

// A modal message dialog as the user sees it; a front end draws it and says which button was
// taken. Escape and the close box take escapeButton.
struct MessageDialog {
    DialogIcon icon;
    std::string title;
    std::string text;
    std::vector<DialogButton> buttons;  // in the dialog's order
    DialogButton defaultButton;
    DialogButton escapeButton;
};

// A button's caption.
const char* CaptionOf(DialogButton button);

// The text of the dialog for unhandled failures for a failure's message: the message with a "."
// added unless it ends with one (or with "。"), two CRs, then the two lines that say what OK and
// Cancel do.
std::string FailureDialogText(const std::string& message);

// The dialog for unhandled failures: OK goes on, Cancel (also Escape and the close box) ends the
// program.
MessageDialog FailureDialog(const std::string& message);

// The dialog of a failure that keeps the program from starting (the system refused its windows),
// with "&OK" alone: the message with a "." added as in FailureDialogText.
MessageDialog StartFailureDialog(const std::string& message);

// The warning of an interactive update, with "&OK" alone.
MessageDialog WarningDialog(const std::string& text);

}  // namespace tolvex::shell
