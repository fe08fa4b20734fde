/*
 * Turns the service's result code into what the user is shown, stamping a success with the local
 * time.
 */
#include "result_outcome.h"

#include <cstdio>

namespace tolvex::update {

namespace {

// width is a minimum: 7 at width 2 gives "07", while a longer number is kept whole.
std::string Padded(int value, int width) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, value);
    return digits;
}

}  // namespace

std::string FormatTimeStamp(const LocalDateTime& when, const TimeStampFormat& format) {
    return Padded(when.year, 4) + format.dateSeparator + Padded(when.month, 2) +
           format.dateSeparator + Padded(when.day, 2) + " " + Padded(when.hour, 2) +
           format.timeSeparator + Padded(when.minute, 2);
}

UpdateOutcome OutcomeForCode(std::string_view code, const LocalDateTime& now,
                             const TimeStampFormat& format, std::string replyText) {
    UpdateOutcome outcome;
    outcome.ReplyText = std::move(replyText);
    // Holds for the four known codes; the last branch takes it back and leaves Text empty. Codes
    // are compared whole, so "00" is not "0".
    outcome.Kind = OutcomeKind::ShowStatus;
    if (code == "0") {
        outcome.Text = FormatTimeStamp(now, format) + " 更新成功";
    } else if (code == "1") {
        outcome.Text = "網域名稱錯誤";
    } else if (code == "2") {
        outcome.Text = "未知錯誤";
    } else if (code == "3") {
        outcome.Text = "帳號密碼錯誤";
    } else {
        outcome.Kind = OutcomeKind::KeepStatus;
    }
    return outcome;
}

}  // namespace tolvex::update
