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

char* WidenLatin1(unsigned char byte, char* out) {
    if (byte < 0x80) {
        *out++ = static_cast<char>(byte);
    } else {
        *out++ = static_cast<char>(0xC0 | (byte >> 6));
        *out++ = static_cast<char>(0x80 | (byte & 0x3F));
    }
    return out;
}

}  // namespace

bool IsAscii(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = at + bytes.size();
    for (; end - at >= 8; at += 8) {
        if (!EightAscii(at)) return false;
    }
    for (; at < end; ++at) {
        if (*at >= 0x80) return false;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = in + bytes.size();
    // Every byte from 0x80 on takes two; counting them first sizes the text exactly.
    std::size_t high = 0;
    for (const auto* at = in; at < end; ++at) high += *at >> 7;
    std::string text(bytes.size() + high, '\0');
    char* out = text.data();
    // Whole words of eight bytes: copied at once when ASCII, widened byte by byte otherwise.
    for (; end - in >= 8; in += 8) {
        if (EightAscii(in)) {
            std::memcpy(out, in, 8);
            out += 8;
        } else {
            for (int i = 0; i < 8; ++i) out = WidenLatin1(in[i], out);
        }
    }
    while (in < end) out = WidenLatin1(*in++, out);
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
