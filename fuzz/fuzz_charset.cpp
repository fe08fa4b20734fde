// Decoding a reply into UTF-8. Whatever the bytes and the declared charset, the text is valid
// UTF-8: no overlong form, no surrogate, nothing above U+10FFFF, nothing cut off. ISO-8859-1
// (also what an empty charset means) turns each byte into one character, and UTF-8 that is valid
// already comes back unchanged.
//
// Input: a byte that picks the charset, then the bytes to decode.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "charset.h"
#include "require.h"

namespace {

using tolvex::update::DecodeToUtf8;

constexpr std::array<std::string_view, 26> kCharsets = {
    "",           "UTF-8",      "utf-8",       "ISO-8859-1",    "windows-1252",
    "BIG5",       "BIG5-HKSCS", "GB18030",     "GBK",           "SHIFT_JIS",
    "EUC-JP",     "EUC-KR",     "ISO-2022-JP", "UTF-16",        "UTF-16LE",
    "UTF-16BE",   "UTF-32",     "UCS-4",       "UCS-4LE",       "UCS-2",
    "UTF-7",      "KOI8-R",     "x-unknown",   "UTF-8//IGNORE", "latin1",
    "ISO-8859-15"};

// Strict UTF-8 as RFC 3629 has it.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t point;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsLatin1(std::string_view charset) {
    return charset.empty() || charset == "ISO-8859-1" || charset == "latin1";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    const std::string_view charset = kCharsets[data[0] % kCharsets.size()];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = DecodeToUtf8(bytes, charset);
    REQUIRE(IsValidUtf8(text));
    if (IsLatin1(charset)) {
        std::size_t high = 0;
        for (const char c : bytes) high += static_cast<unsigned char>(c) >= 0x80;
        REQUIRE(text.size() == bytes.size() + high);
    }
    if ((charset == "UTF-8" || charset == "utf-8") && IsValidUtf8(bytes)) REQUIRE(text == bytes);
    return 0;
}
