#include "charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace tolvex::update {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsTokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

bool IsLatin1(std::string_view charset) {
    std::string lower;
    for (char c : charset) lower += Lower(c);
    return lower == "iso-8859-1" || lower == "latin1" || lower == "iso_8859-1" || lower == "l1";
}

}  // namespace

std::string CharsetOf(std::string_view contentType) {
    // media-type *( ";" name "=" ( token / quoted-string ) ), names in any case.
    std::size_t at = contentType.find(';');
    while (at != std::string_view::npos && at < contentType.size()) {
        ++at;
        std::size_t end = contentType.find_first_of(";=", at);
        if (end == std::string_view::npos || contentType[end] == ';') {
            at = end;
            continue;
        }
        std::string name;
        for (char c : Trim(contentType.substr(at, end - at))) name += Lower(c);
        at = end + 1;
        while (at < contentType.size() && (contentType[at] == ' ' || contentType[at] == '\t')) {
            ++at;
        }
        std::string value;
        if (at < contentType.size() && contentType[at] == '"') {
            for (++at; at < contentType.size() && contentType[at] != '"'; ++at) {
                if (contentType[at] == '\\' && at + 1 < contentType.size()) ++at;
                value += contentType[at];
            }
            at = contentType.find(';', at);
        } else {
            end = contentType.find(';', at);
            value = std::string(Trim(contentType.substr(at, end - at)));
            at = end;
        }
        if (name == "charset") return value;
    }
    return {};
}

std::string DecodeToUtf8(std::string_view bytes, std::string_view charset) {
    // A name iconv would read as options ("//IGNORE") or paths is no charset at all.
    bool usable = !charset.empty() && std::all_of(charset.begin(), charset.end(), IsTokenChar);
    if (!usable || IsLatin1(charset)) return Latin1ToUtf8(bytes);
    iconv_t converter = iconv_open("UTF-8", std::string(charset).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return Latin1ToUtf8(bytes);

    std::string text;
    text.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char output[4096];
    auto convert = [&](char** input, std::size_t* left) {
        char* out = output;
        std::size_t outLeft = sizeof output;
        std::size_t result = iconv(converter, input, left, &out, &outLeft);
        int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        text.append(output, static_cast<std::size_t>(out - output));
        return error;
    };
    while (inLeft > 0) {
        int error = convert(&in, &inLeft);
        if (error == 0 || error == E2BIG) continue;
        // An invalid sequence is marked and passed over; one cut off at the end ends the text.
        text += kReplacement;
        if (error == EINVAL) break;
        ++in;
        --inLeft;
    }
    convert(nullptr, nullptr);  // the closing bytes of a stateful charset
    iconv_close(converter);
    return text;
}

}  // namespace tolvex::update
