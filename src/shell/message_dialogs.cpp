/*
 * Builds the shell's two message dialogs as plain values, with their texts, button order, default
 * button and escape button, and leaves the drawing to a front end.
 */
#include "message_dialogs.h"

#include "shell_texts.h"

namespace tolvex::shell {

const char* CaptionOf(DialogButton button) {
    return button == DialogButton::Ok ? texts::kOkCaption : texts::kCancelCaption;
}

std::string FailureDialogText(const std::string& message) {
    std::string text = message;
    // The program's own Traditional Chinese messages end with the ideographic full stop already.
    if (!text.ends_with('.') && !text.ends_with("。")) text += '.';
    // "Failed" becomes "Failed." before the fixed lines, and an empty message becomes a lone ".".
    return text + texts::kFailureDialogLines;
}

MessageDialog FailureDialog(const std::string& message) {
    // The values go by position, and the last two share a type, so swapping them would still
    // compile.
    return {DialogIcon::Error,          texts::kApplicationTitle,
            FailureDialogText(message), {DialogButton::Ok, DialogButton::Cancel},
            DialogButton::Ok,           DialogButton::Cancel};
}

MessageDialog WarningDialog(const std::string& text) {
    return {DialogIcon::Warning, texts::kWarningTitle, text,
            {DialogButton::Ok},  DialogButton::Ok,     DialogButton::Ok};
}

}  // namespace tolvex::shell
