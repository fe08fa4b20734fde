// The lenient date format that Expires attributes use in practice.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace tolvex::update {

// Reads a cookie date with the algorithm of RFC 6265 section 5.1.1: the first time, day of
// month, month and year tokens found anywhere among the delimiters, two-digit years mapped to
// 1970-2069. Returns the instant in UTC, or nothing when a part is missing, out of range (year
// before 1601, hour above 23, ...) or names no real day (31 February). Never throws.
std::optional<std::chrono::sys_seconds> ParseCookieDate(std::string_view text);

}  // namespace tolvex::update
