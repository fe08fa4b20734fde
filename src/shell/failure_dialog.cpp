#include "failure_dialog.h"

namespace tolvex::shell {

std::string FailureDialogText(const std::string& message) {
    std::string text = message;
    // The program's own Traditional Chinese messages end with the ideographic full stop already.
    if (!text.ends_with('.') && !text.ends_with("。")) text += '.';
    return text +
           "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

}  // namespace tolvex::shell
