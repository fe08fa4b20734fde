#pragma once

#include <string>
#include <string_view>

#include "update_client.h"

namespace tolvex::update {

// Formats "yyyy/mm/dd hh:nn" (24-hour clock, zero-padded) with the user's separators in place
// of "/" and ":". Never throws for any field values.
std::string FormatTimeStamp(const LocalDateTime& when, const TimeStampFormat& format);

// Returns the outcome for the service's result code: "0" success with the time stamp, "1",
// "2" and "3" their status texts, anything else (also empty) KeepStatus. The outcome carries
// replyText. Never throws.
UpdateOutcome OutcomeForCode(std::string_view code, const LocalDateTime& now,
                             const TimeStampFormat& format, std::string replyText);

}  // namespace tolvex::update
