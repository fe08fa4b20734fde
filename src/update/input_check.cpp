/*
 * Tests the fields in a fixed order, so several empty ones still give a single message.
 */
#include "input_check.h"

namespace tolvex::update {

std::optional<UpdateOutcome> CheckFields(UpdateMode mode, const UpdateFields& fields) {
    // Never null when the outcome is built, because the branch that sets no message returns.
    const char* message = nullptr;
    if (fields.userdomain.empty()) {
        message = "網域名稱空白";
    } else if (fields.account.empty()) {
        message = "帳號空白";
    } else if (fields.pass.empty()) {
        message = "密碼空白";
    } else {
        return std::nullopt;
    }
    UpdateOutcome outcome;
    outcome.Kind =
        mode == UpdateMode::Interactive ? OutcomeKind::ShowWarning : OutcomeKind::ShowStatus;
    outcome.Text = message;
    return outcome;
}

}  // namespace tolvex::update
