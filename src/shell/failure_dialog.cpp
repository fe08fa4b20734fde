#include "failure_dialog.h"

namespace tolvex::shell {

std::string FailureDialogText(const std::string& message) {
    std::string text = message;
    if (!text.ends_with('.')) text += '.';
    return text +
           "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

}  // namespace tolvex::shell
