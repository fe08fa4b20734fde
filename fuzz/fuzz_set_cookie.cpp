// Set-Cookie values and cookie dates. Each line of the input is one Set-Cookie value of a reply
// from the service. What the parser keeps is well formed; a date that is read, written in the
// form of RFC 1123 and read again gives the same instant; the Cookie field sent afterwards holds
// no control character that could split the request.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cookie_date.h"
#include "cookie_jar.h"
#include "require.h"
#include "set_cookie_parser.h"

namespace {

using namespace tolvex::update;

std::string Rfc1123(std::chrono::sys_seconds instant) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto days = std::chrono::floor<std::chrono::days>(instant);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss time{instant - days};
    char text[64];
    std::snprintf(text, sizeof text, "Thu, %02u %s %04d %02d:%02d:%02d GMT",
                  static_cast<unsigned>(date.day()),
                  kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

void CheckParsed(std::string_view value) {
    const auto cookie = ParseSetCookie(value);
    if (!cookie) return;
    REQUIRE(!cookie->name.empty());
    REQUIRE(!cookie->path || cookie->path->starts_with('/'));
    for (const char c : cookie->domain) REQUIRE(c < 'A' || c > 'Z');
}

void CheckDate(std::string_view text) {
    const auto instant = ParseCookieDate(text);
    if (!instant) return;
    REQUIRE(ParseCookieDate(Rfc1123(*instant)) == instant);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto now = CookieJar::Clock::time_point{} + std::chrono::hours(24 * 365 * 56);
    CookieJar jar;
    while (true) {
        const std::size_t end = input.find('\n');
        const std::string_view value = input.substr(0, end);
        CheckParsed(value);
        CheckDate(value);
        jar.SetCookie(value, "svc.example", "/do_updateip.php", now);
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    for (const bool secure : {false, true}) {
        const std::string field = jar.CookieHeader("svc.example", "/do_updateip.php", secure, now);
        for (const char c : field) {
            const auto byte = static_cast<unsigned char>(c);
            REQUIRE(byte >= 0x20 || byte == '\t');
            REQUIRE(byte != 0x7F);
        }
    }
    return 0;
}
