#pragma once

#include <QLocale>

#include "update_client.h"

namespace tolvex::shell::qt {

// The date and time separators of a locale, as its short date and time formats use them
// ("." and ":" for de_DE, "-" for nl_NL). The C locale has no regional conventions, so it
// keeps the time stamp's own "/" and ":".
update::TimeStampFormat TimeStampFormatOf(const QLocale& locale);

// The local wall-clock time now.
update::LocalDateTime LocalNow();

}  // namespace tolvex::shell::qt
