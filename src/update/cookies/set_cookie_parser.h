// Reading one Set-Cookie field value into its name, value and attributes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::update {

// What a Set-Cookie value says, before the request it answered is taken into account. Where
// an attribute appears more than once, the last usable one is kept.
struct ParsedSetCookie {
    std::string name;
    std::string value;
    std::optional<std::chrono::sys_seconds> expires;
    std::optional<std::int64_t> maxAgeSeconds;
    std::string domain;               // lower case, no leading dot; empty: host-only
    std::optional<std::string> path;  // starts with "/"; nothing: the default path
    bool secure = false;
};

// Parses a Set-Cookie value by RFC 6265 section 5.2. Returns nothing when the value must be
// ignored: no "=" in the name-value pair, an empty name, or a control character other than
// HTAB anywhere (as RFC 6265bis has it). Unknown or malformed attributes
// are passed over. Never throws except std::bad_alloc.
std::optional<ParsedSetCookie> ParseSetCookie(std::string_view setCookieValue);

}  // namespace tolvex::update
