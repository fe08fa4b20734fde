/*
 * Decodes text in two-byte or four-byte code units into UTF-8. The charset name selects a unit
 * size and a byte order, which a leading mark may settle. A cursor over the bytes then yields one
 * unit at a time, surrogate pairs are joined, and each resulting code point is appended as UTF-8.
 * Bad input never stops the decoding; it becomes a replacement character.
 */
#include "unicode_forms.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tolvex::update {
namespace {

enum class ByteOrder { FromMark, Little, Big };

struct Form {
    std::string_view name;
    std::size_t unit;  // bytes per code unit
    ByteOrder order;
};

// Names are matched exactly, so charset must already be in lower case. "ucs-4" has a fixed order,
// unlike "utf-32", so no mark is looked for.
constexpr std::array kForms = {
    Form{"utf-16", 2, ByteOrder::FromMark}, Form{"ucs-2", 2, ByteOrder::FromMark},
    Form{"utf-16le", 2, ByteOrder::Little}, Form{"ucs-2le", 2, ByteOrder::Little},
    Form{"utf-16be", 2, ByteOrder::Big},    Form{"ucs-2be", 2, ByteOrder::Big},
    Form{"utf-32", 4, ByteOrder::FromMark}, Form{"ucs-4", 4, ByteOrder::Big},
    Form{"utf-32le", 4, ByteOrder::Little}, Form{"ucs-4le", 4, ByteOrder::Little},
    Form{"utf-32be", 4, ByteOrder::Big},    Form{"ucs-4be", 4, ByteOrder::Big},
};

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point up to U+10FFFF that is no surrogate, which Decode ensures. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& text) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class Units {
  public:
    Units(std::string_view bytes, std::size_t unit, bool little)
        : bytes_(bytes), unit_(unit), little_(little) {}

    // Two-byte units pair surrogates; four-byte ones hold every code point whole.
    bool Paired() const { return unit_ == 2; }
    // The subtraction cannot wrap, because Decode skips a unit only after this has returned true.
    bool Whole() const { return bytes_.size() - at_ >= unit_; }
    bool Done() const { return at_ == bytes_.size(); }
    // Needs Whole(). The most significant byte is taken first: little-endian AC 20 is read as 20,
    // then AC, giving 0x20AC.
    char32_t Peek() const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < unit_; ++i) {
            const auto byte =
                static_cast<unsigned char>(bytes_[at_ + (little_ ? unit_ - 1 - i : i)]);
            value = value << 8 | byte;
        }
        return value;
    }
    void Skip() { at_ += unit_; }

  private:
    std::string_view bytes_;
    std::size_t unit_;
    bool little_;
    std::size_t at_ = 0;
};

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::string Decode(Units units) {
    std::string text;
    while (units.Whole()) {
        char32_t c = units.Peek();
        units.Skip();
        // Whole() guards the second Peek(). A unit that is no low surrogate is not skipped here,
        // so the next round decodes it by itself.
        if (units.Paired() && IsHighSurrogate(c) && units.Whole() && IsLowSurrogate(units.Peek())) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units.Peek() - 0xDC00);
            units.Skip();
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) {
            c = kReplacement;
        }
        AppendUtf8(c, text);
    }
    if (!units.Done()) AppendUtf8(kReplacement, text);
    return text;
}

}  // namespace

std::optional<std::string> DecodeUnicodeForm(std::string_view bytes, std::string_view charset) {
    const auto* form = std::ranges::find(kForms, charset, &Form::name);
    if (form == kForms.end()) return std::nullopt;
    bool little = form->order == ByteOrder::Little;
    if (form->order == ByteOrder::FromMark) {
        little = true;
        // The lengths are spelled out because the four-byte marks contain zero bytes, where a view
        // made from the bare literal would end.
        const std::string_view bigMark =
            form->unit == 2 ? std::string_view("\xFE\xFF", 2) : std::string_view("\0\0\xFE\xFF", 4);
        const std::string_view littleMark =
            form->unit == 2 ? std::string_view("\xFF\xFE", 2) : std::string_view("\xFF\xFE\0\0", 4);
        if (bytes.starts_with(bigMark)) {
            little = false;
            bytes.remove_prefix(form->unit);
        } else if (bytes.starts_with(littleMark)) {
            bytes.remove_prefix(form->unit);
        }
    }
    return Decode(Units(bytes, form->unit, little));
}

}  // namespace tolvex::update
