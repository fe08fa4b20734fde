#include "charset.h"

#include <algorithm>
#include <boost/beast/http/rfc7230.hpp>

#include "ascii_text.h"
#include "charset_platform.h"
#include "unicode_forms.h"
#include "utf8_text.h"

namespace tolvex::update {

namespace {

bool IsTokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsOneOf(std::string_view lowerCharset, std::initializer_list<std::string_view> names) {
    return std::ranges::find(names, lowerCharset) != names.end();
}

}  // namespace

std::string CharsetOf(std::string_view contentType) {
    const std::size_t parameters = contentType.find(';');
    if (parameters == std::string_view::npos) return {};
    for (const auto& [name, value] :
         boost::beast::http::param_list(contentType.substr(parameters))) {
        if (EqualsIgnoringCase(name, "charset")) return std::string(value);
    }
    return {};
}

namespace {

enum class Decoding { Latin1, Utf8, Platform };

Decoding DecodingFor(std::string_view charset) {
    // A name a converter would read as options ("//IGNORE") or paths is no charset at all.
    const bool usable = !charset.empty() && std::ranges::all_of(charset, IsTokenChar);
    const std::string name = AsciiLower(charset);
    if (!usable || IsOneOf(name, {"iso-8859-1", "latin1", "iso_8859-1", "l1"})) {
        return Decoding::Latin1;
    }
    // Most replies are UTF-8 already; checking them is far cheaper than converting.
    if (IsOneOf(name, {"utf-8", "utf8"})) return Decoding::Utf8;
    return Decoding::Platform;
}

}  // namespace

std::string DecodeToUtf8(std::string_view bytes, std::string_view charset) {
    switch (DecodingFor(charset)) {
        case Decoding::Latin1:
            return Latin1ToUtf8(bytes);
        case Decoding::Utf8:
            return ToValidUtf8(std::string(bytes));
        case Decoding::Platform:
            break;
    }
    const std::string name = AsciiLower(charset);
    // Our own decoder of the Unicode forms gives valid UTF-8 already.
    if (std::optional<std::string> decoded = DecodeUnicodeForm(bytes, name)) {
        return std::move(*decoded);
    }
    std::optional<std::string> decoded = DecodeWithPlatform(bytes, name);
    if (!decoded) return Latin1ToUtf8(bytes);
    // Converters pass some invalid forms through (code points above U+10FFFF, 5- and 6-byte
    // sequences, unpaired surrogates), so their output is checked like any other text.
    return ToValidUtf8(std::move(*decoded));
}

std::string DecodeToUtf8(std::string&& bytes, std::string_view charset) {
    switch (DecodingFor(charset)) {
        case Decoding::Latin1:
            return IsAscii(bytes) ? std::move(bytes) : Latin1ToUtf8(bytes);
        case Decoding::Utf8:
            return ToValidUtf8(std::move(bytes));
        case Decoding::Platform:
            break;
    }
    return DecodeToUtf8(std::string_view(bytes), charset);
}

}  // namespace tolvex::update
