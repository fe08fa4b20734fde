#include "utf8_text.h"

#include <cstdint>
#include <cstring>

namespace tolvex::update {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Bytes are checked eight at a time while they are ASCII, the bulk of any reply.
bool EightAscii(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word & kHighBits) == 0;
}

struct Sequence {
    std::size_t length;  // of the sequence, or of the maximal invalid part when not valid
    bool valid;
};

// The well-formed sequences of the Unicode standard (its table 3-7): the second byte's range
// depends on the lead byte, which rules out overlong forms, surrogates and code points above
// U+10FFFF.
Sequence SequenceAt(const unsigned char* at, std::size_t left) {
    const unsigned char lead = at[0];
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= left || at[i] < low || at[i] > high) return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

// Where the first invalid part of text starts, or text.size() when there is none.
std::size_t FirstInvalid(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        if (at + 8 <= size && EightAscii(bytes + at)) {
            at += 8;
            continue;
        }
        const Sequence sequence = SequenceAt(bytes + at, size - at);
        if (!sequence.valid) return at;
        at += sequence.length;
    }
    return size;
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text(bytes.size() * 2, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = in + bytes.size();
    char* out = text.data();
    while (in < end) {
        if (end - in >= 8 && EightAscii(in)) {
            std::memcpy(out, in, 8);
            in += 8;
            out += 8;
        } else if (*in < 0x80) {
            *out++ = static_cast<char>(*in++);
        } else {
            *out++ = static_cast<char>(0xC0 | (*in >> 6));
            *out++ = static_cast<char>(0x80 | (*in++ & 0x3F));
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string ToValidUtf8(std::string text) {
    const std::string_view view(text);
    std::size_t at = FirstInvalid(view);
    if (at == view.size()) return text;
    std::string repaired(view.substr(0, at));
    while (at < view.size()) {
        repaired += kReplacement;
        at += SequenceAt(reinterpret_cast<const unsigned char*>(view.data()) + at, view.size() - at)
                  .length;
        const std::size_t valid = FirstInvalid(view.substr(at));
        repaired += view.substr(at, valid);
        at += valid;
    }
    return repaired;
}

}  // namespace tolvex::update
