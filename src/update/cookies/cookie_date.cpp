#include "cookie_date.h"

#include <array>
#include <cstddef>

#include "ascii_text.h"

namespace tolvex::update {
namespace {

bool IsDelimiter(unsigned char c) {
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) ||
           (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads minDigits to maxDigits digits at pos, moving pos past them. The grammar's
// "1*2DIGIT ( non-digit *OCTET )" means a longer run of digits fails the whole token, so a
// digit right after the run is a failure.
std::optional<int> ReadNumber(std::string_view token, std::size_t& pos, std::size_t minDigits,
                              std::size_t maxDigits) {
    int value = 0;
    std::size_t count = 0;
    while (pos < token.size() && IsDigit(token[pos]) && count < maxDigits) {
        value = value * 10 + (token[pos] - '0');
        ++pos;
        ++count;
    }
    if (count < minDigits || (pos < token.size() && IsDigit(token[pos]))) return std::nullopt;
    return value;
}

// A token that is nothing but the number, or the number followed by a non-digit and anything.
std::optional<int> MatchNumberToken(std::string_view token, std::size_t minDigits,
                                    std::size_t maxDigits) {
    std::size_t pos = 0;
    return ReadNumber(token, pos, minDigits, maxDigits);
}

struct TimeOfDay {
    int hour;
    int minute;
    int second;
};

std::optional<TimeOfDay> MatchTime(std::string_view token) {
    std::size_t pos = 0;
    std::array<int, 3> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            if (pos >= token.size() || token[pos] != ':') return std::nullopt;
            ++pos;
        }
        const auto field = ReadNumber(token, pos, 1, 2);
        if (!field) return std::nullopt;
        fields[i] = *field;
    }
    return TimeOfDay{fields[0], fields[1], fields[2]};
}

// Only the first three letters count, in any case: "April", "apr" and "Aprilis" are April.
std::optional<unsigned> MatchMonth(std::string_view token) {
    static constexpr std::array<std::string_view, 12> kMonths{
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() < 3) return std::nullopt;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (EqualsIgnoringCase(token.substr(0, 3), kMonths[i])) return static_cast<unsigned>(i + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::chrono::sys_seconds> ParseCookieDate(std::string_view text) {
    std::optional<TimeOfDay> time;
    std::optional<int> dayOfMonth;
    std::optional<unsigned> month;
    std::optional<int> year;

    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsDelimiter(static_cast<unsigned char>(text[pos]))) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !IsDelimiter(static_cast<unsigned char>(text[pos]))) ++pos;
        const std::string_view token = text.substr(start, pos - start);
        if (token.empty()) break;

        // Each token fills at most one part, tried in this order.
        if (!time && (time = MatchTime(token))) continue;
        if (!dayOfMonth && (dayOfMonth = MatchNumberToken(token, 1, 2))) continue;
        if (!month && (month = MatchMonth(token))) continue;
        if (!year) year = MatchNumberToken(token, 2, 4);
    }

    if (!time || !dayOfMonth || !month || !year) return std::nullopt;
    if (*year >= 70 && *year <= 99) *year += 1900;
    if (*year >= 0 && *year <= 69) *year += 2000;
    if (*dayOfMonth < 1 || *dayOfMonth > 31 || *year < 1601 || time->hour > 23 ||
        time->minute > 59 || time->second > 59) {
        return std::nullopt;
    }

    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{*month},
                                           std::chrono::day{static_cast<unsigned>(*dayOfMonth)}};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days{date} + std::chrono::hours{time->hour} +
           std::chrono::minutes{time->minute} + std::chrono::seconds{time->second};
}

}  // namespace tolvex::update
