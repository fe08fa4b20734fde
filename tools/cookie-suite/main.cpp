// Runs the cookie store against the http-state suite: cookie-suite <folder>. The folder holds
// parser.json (Set-Cookie values in, the expected Cookie field out) and, when present,
// dates-*.json (cookie dates and the instant each should read as, or null for a rejection).
// Prints each failing case and ends with "N of M cases pass" for the parser cases.
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cookie_date.h"
#include "cookie_jar.h"

namespace {

using nlohmann::json;
using tolvex::update::CookieJar;

// The suite's server: every Set-Cookie comes from http://home.example.org:8888/cookie-parser
// and the Cookie field is asked for /cookie-parser-result unless a case says otherwise.
constexpr std::string_view kHost = "home.example.org";
constexpr std::string_view kSetPath = "/cookie-parser";
constexpr std::string_view kResultPath = "/cookie-parser-result";

// A fixed clock, so that the cases whose cookies expire in 2027 keep passing after it.
const CookieJar::Clock::time_point kNow = std::chrono::sys_days{std::chrono::year{2020} / 1 / 1};

// passed counts a subset of total, so main treats a run as good when the two are equal.
struct Result {
    int passed = 0;
    int total = 0;
};

// A parse error is thrown again with the file name in front, because main prints just the message
// and the parser's own text would not say which file was at fault.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    try {
        return json::parse(in);
    } catch (const std::exception& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

// Returns a reference into the caller's document, which must outlive it. A value that is not an
// object also ends in the exception, since find gives end() for it. The kind is checked here so
// that Text can take its string reference without a type error.
const json& Member(const json& object, std::string_view key, json::value_t kind) {
    const auto member = object.find(key);
    if (member == object.end() || member->type() != kind) {
        throw std::runtime_error("a case lacks \"" + std::string(key) + "\" of the right kind");
    }
    return *member;
}

const std::string& Text(const json& object, std::string_view key) {
    return Member(object, key, json::value_t::string).get_ref<const std::string&>();
}

const json& Items(const json& object, std::string_view key) {
    return Member(object, key, json::value_t::array);
}

struct Target {
    std::string host;
    std::string path;
};

// "http://host:port/path?query" or "/path?query" relative to the suite's host.
Target TargetOf(std::string_view url) {
    Target target{std::string(kHost), {}};
    constexpr std::string_view kScheme = "http://";
    if (url.starts_with(kScheme)) {
        url.remove_prefix(kScheme.size());
        const std::size_t hostEnd = url.find_first_of(":/?#");
        target.host = url.substr(0, hostEnd);
        url = hostEnd == std::string_view::npos ? std::string_view{} : url.substr(hostEnd);
        // With no slash left, find returns npos; taking the smaller of that and the size makes
        // substr return an empty path instead of throwing.
        url = url.substr(std::min(url.find('/'), url.size()));
    }
    target.path = url.substr(0, url.find_first_of("?#"));
    return target;
}

Result RunParserCases(const json& cases) {
    Result result;
    for (const json& testCase : cases) {
        const std::string& name = Text(testCase, "test");
        // A new jar for each case keeps one case's cookies out of the next. Within a case the
        // received values go in one by one in file order, as later ones may act on earlier ones.
        CookieJar jar;
        for (const json& received : Items(testCase, "received")) {
            jar.SetCookie(received.get<std::string>(), kHost, kSetPath, kNow);
        }
        // Built as a Cookie field is written, so two cookies a=1 and b=2 become "a=1; b=2". An
        // empty "sent" list leaves the string empty, and the case passes only if the jar returns
        // an empty string too.
        std::string expected;
        for (const json& cookie : Items(testCase, "sent")) {
            if (!expected.empty()) expected += "; ";
            expected += Text(cookie, "name") + "=" + Text(cookie, "value");
        }
        const Target target = testCase.contains("sent-to")
                                  ? TargetOf(Text(testCase, "sent-to"))
                                  : Target{std::string(kHost), std::string(kResultPath)};
        // Uses the same kNow as the SetCookie calls, so no time passes between storing and
        // sending.
        const std::string actual = jar.CookieHeader(target.host, target.path, false, kNow);

        ++result.total;
        if (actual == expected) {
            ++result.passed;
        } else {
            std::printf("FAIL %s\n  expected: %s\n  actual:   %s\n", name.c_str(), expected.c_str(),
                        actual.c_str());
        }
    }
    return result;
}

// The suite writes instants as RFC 1123 dates, "Wed, 09 Dec 2009 16:27:23 GMT".
std::string Rfc1123(std::chrono::sys_seconds instant) {
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // floor rounds towards the past, which keeps the time of day non-negative before 1970: one
    // second before the epoch falls on 31 December 1969 at 23:59:59. A plain cast would round that
    // to the epoch day.
    const auto day = std::chrono::floor<std::chrono::days>(instant);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{instant - day};
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%s, %02u %s %04d %02d:%02d:%02d GMT",
                  kDays[std::chrono::weekday{day}.c_encoding()], unsigned{date.day()},
                  kMonths[unsigned{date.month()} - 1], int{date.year()},
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text.data();
}

Result RunDateCases(const json& cases) {
    Result result;
    for (const json& testCase : cases) {
        const std::string& input = Text(testCase, "test");
        // Looked up directly rather than through Member, because the value may be a string or null
        // and Member accepts a single kind. The key itself must be present, so that an incomplete
        // case is not taken for an expected rejection.
        const auto expected = testCase.find("expected");
        if (expected == testCase.end()) throw std::runtime_error("a date case lacks \"expected\"");
        const auto parsed = tolvex::update::ParseCookieDate(input);
        const std::string actual = parsed ? Rfc1123(*parsed) : "null";
        const std::string wanted = expected->is_string() ? expected->get<std::string>() : "null";

        ++result.total;
        // Both sides are compared as text, so a rejected date matches an expected null through the
        // word "null" and a parsed one must match its RFC 1123 form character for character.
        if (actual == wanted) {
            ++result.passed;
        } else {
            std::printf("FAIL date \"%s\"\n  expected: %s\n  actual:   %s\n", input.c_str(),
                        wanted.c_str(), actual.c_str());
        }
    }
    return result;
}

}  // namespace

// Exits with 0 when all cases pass, 1 when some case fails, and 2 for wrong usage or an exception,
// so a caller can tell a failed case from a run that broke off.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <http-state folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        bool allPass = true;
        for (const char* dateFile : {"dates-examples.json", "dates-bsd-examples.json"}) {
            // The date files are optional, while parser.json has no such test: if it cannot be
            // opened, ReadJson throws and the run ends with 2.
            if (!std::filesystem::exists(folder / dateFile)) continue;
            const Result dates = RunDateCases(ReadJson(folder / dateFile));
            std::printf("%s: %d of %d date cases pass\n", dateFile, dates.passed, dates.total);
            // The cases have already run by this point, so a failure in the first file does not
            // keep the second from being run and reported.
            allPass = allPass && dates.passed == dates.total;
        }
        const Result parser = RunParserCases(ReadJson(folder / "parser.json"));
        std::printf("%d of %d cases pass\n", parser.passed, parser.total);
        return allPass && parser.passed == parser.total ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cookie-suite: %s\n", error.what());
        return 2;
    }
}
