// Case handling for ASCII protocol and file texts (cookie attributes, months and hosts, the
// settings file's section and key names). Locale-free on purpose: a Turkish locale must not turn
// "SECURE" into something else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvex {

constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace tolvex
