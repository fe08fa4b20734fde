/*
 * Runs ParseCookieDate over a table of texts, one test a row, and compares the result with a UTC
 * instant or, for a text to be rejected, with nothing. At builds the expected instants from
 * calendar parts, so they owe nothing to the parser under test.
 */
#include "cookie_date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string_view>

namespace tolvex::update {
namespace {

using namespace std::chrono;

struct DateCase {
    const char* name;
    std::string_view text;
    std::optional<sys_seconds> expected;  // nothing: the date must be rejected
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DateCase& c, std::ostream* out) { *out << c.name; }

// sys_days gives midnight UTC of the date, and the time of day is added to it. An impossible day
// is not refused here: 2024y / 2 / 30 would become 1 March.
constexpr sys_seconds At(year_month_day date, hours h, minutes m, seconds s) {
    return sys_days{date} + h + m + s;
}

class CookieDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(CookieDate, ReadsOrRejects) {
    EXPECT_EQ(ParseCookieDate(GetParam().text), GetParam().expected) << GetParam().text;
}

// Two-digit years turn between 69 and 70: 69 is read as 2069, 70 as 1970. An offset is noise too:
// GMT-0400 leaves 22:50:12 as it stands. The rejected rows lie close to accepted ones, such as
// 1600 beside 1601. A first time that is out of range rejects the whole text, even when a good one
// follows, as in 91:22:33 21:01:22.
const DateCase kDateCases[] = {
    {"Rfc1123", "Wed, 09 Dec 2009 16:27:23 GMT", At(2009y / 12 / 9, 16h, 27min, 23s)},
    {"Rfc850TwoDigitYear", "Monday, 10-Dec-07 20:35:03 GMT", At(2007y / 12 / 10, 20h, 35min, 3s)},
    {"TabsAsDelimiters", "Wed,\t09\tDec\t2009\t16:27:23\tGMT", At(2009y / 12 / 9, 16h, 27min, 23s)},
    {"Asctime", "Mon Dec 10 16:32:30 2007", At(2007y / 12 / 10, 16h, 32min, 30s)},
    {"PartsInAnyOrderAmidNoise", "22:50:12 Thu, \"Apr\" 18/2007 GMT-0400 (EDT)",
     At(2007y / 4 / 18, 22h, 50min, 12s)},
    {"SingleDigitTimeFields", "1 Jan 2010 0:0:7", At(2010y / 1 / 1, 0h, 0min, 7s)},
    {"MonthByItsFirstThreeLetters", "15 aPRILIS 2017 21:01:22", At(2017y / 4 / 15, 21h, 1min, 22s)},
    {"Year69IsIn2000s", "1 Jan 69 00:00:00", At(2069y / 1 / 1, 0h, 0min, 0s)},
    {"Year70IsIn1900s", "1 Jan 70 00:00:00", At(1970y / 1 / 1, 0h, 0min, 0s)},
    {"LeapDay", "29 Feb 2024 12:00:00", At(2024y / 2 / 29, 12h, 0min, 0s)},
    {"EarliestYear", "1 Jan 1601 00:00:00", At(1601y / 1 / 1, 0h, 0min, 0s)},
    {"FarFuture", "31 Dec 9999 23:59:59", At(9999y / 12 / 31, 23h, 59min, 59s)},
    {"FirstTimeTokenCounts", "15 Apr 2017 21:01:22 11:22:33", At(2017y / 4 / 15, 21h, 1min, 22s)},
    {"NoDayInFebruary30", "30 Feb 2024 12:00:00", std::nullopt},
    {"YearBefore1601", "1 Jan 1600 00:00:00", std::nullopt},
    {"DayZero", "0 Jan 2020 00:00:00", std::nullopt},
    {"Day32", "32 Jan 2020 00:00:00", std::nullopt},
    {"Hour24", "1 Jan 2020 24:00:00", std::nullopt},
    {"Minute60", "1 Jan 2020 00:60:00", std::nullopt},
    {"ThreeDigitDay", "Thu, 012-Aug-2008 20:49:07 GMT", std::nullopt},
    {"FiveDigitYear", "Thu, 12-Aug-31841 20:49:07 GMT", std::nullopt},
    {"SpaceInsideTime", "Mon, 01-Jan-2011 00: 00:00 GMT", std::nullopt},
    {"FirstTimeOutOfRange", "Sat, 15-Apr-17 91:22:33 21:01:22", std::nullopt},
    {"NoTime", "Wed, 09 Dec 2009", std::nullopt},
    {"NoMonth", "09 2009 16:27:23", std::nullopt},
    {"Empty", "", std::nullopt},
};

// The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CookieDate, ::testing::ValuesIn(kDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::update
