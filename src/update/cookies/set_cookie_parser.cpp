#include "set_cookie_parser.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "ascii_text.h"
#include "cookie_date.h"

namespace tolvex::update {
namespace {

std::string_view TrimWhitespace(std::string_view text) {
    constexpr std::string_view kWhitespace = " \t";
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

// Max-Age is an optional "-" and digits; anything else makes the attribute void. A number too
// large to hold means "for ever" and saturates rather than wrapping.
std::optional<std::int64_t> ParseMaxAge(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        magnitude = magnitude > (kMax - digit) / 10 ? kMax : magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

void ApplyAttribute(std::string_view name, std::string_view value, ParsedSetCookie& cookie) {
    if (EqualsIgnoringCase(name, "Expires")) {
        if (auto date = ParseCookieDate(value)) cookie.expires = date;
    } else if (EqualsIgnoringCase(name, "Max-Age")) {
        if (auto seconds = ParseMaxAge(value)) cookie.maxAgeSeconds = seconds;
    } else if (EqualsIgnoringCase(name, "Domain")) {
        // An empty Domain is void, so that an earlier Domain attribute still counts.
        if (value.empty()) return;
        if (value.front() == '.') value.remove_prefix(1);
        cookie.domain = AsciiLower(value);
    } else if (EqualsIgnoringCase(name, "Path")) {
        // A path that does not start with "/" falls back to the request's default path.
        if (value.empty() || value.front() != '/') {
            cookie.path.reset();
        } else {
            cookie.path = std::string(value);
        }
    } else if (EqualsIgnoringCase(name, "Secure")) {
        cookie.secure = true;
    }
    // HttpOnly only keeps a cookie from scripts; every use of this store is HTTP, so it and
    // unknown attributes change nothing.
}

}  // namespace

std::optional<ParsedSetCookie> ParseSetCookie(std::string_view setCookieValue) {
    // A control character would reach the Cookie field of later requests, where a CR or LF
    // splits the request; RFC 6265bis drops such a cookie whole, and so do we.
    const bool hasControl =
        std::any_of(setCookieValue.begin(), setCookieValue.end(),
                    [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
    if (hasControl) return std::nullopt;

    const std::size_t pairEnd = setCookieValue.find(';');
    const std::string_view pair = setCookieValue.substr(0, pairEnd);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;

    ParsedSetCookie cookie;
    cookie.name = TrimWhitespace(pair.substr(0, equals));
    if (cookie.name.empty()) return std::nullopt;
    cookie.value = TrimWhitespace(pair.substr(equals + 1));

    std::string_view rest =
        pairEnd == std::string_view::npos ? std::string_view{} : setCookieValue.substr(pairEnd);
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the ";" before this attribute
        const std::size_t end = rest.find(';');
        const std::string_view attribute = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);

        const std::size_t attributeEquals = attribute.find('=');
        const std::string_view name = TrimWhitespace(attribute.substr(0, attributeEquals));
        const std::string_view value = attributeEquals == std::string_view::npos
                                           ? std::string_view{}
                                           : TrimWhitespace(attribute.substr(attributeEquals + 1));
        ApplyAttribute(name, value, cookie);
    }
    return cookie;
}

}  // namespace tolvex::update
