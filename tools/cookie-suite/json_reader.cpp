/*
 * Reads JSON text in one forward pass by recursive descent and looks up members in the resulting
 * tree. ParseJson sets a temporary Parser on the caller's text; ParseDocument then runs
 * ParseValue, which calls itself for nested arrays and objects and leaves strings and member names
 * to ParseString. These steps share one cursor, pos_, which moves forward and stays at or below
 * the text's size. The first fault throws from Fail, so the caller gets a whole tree or an
 * exception, not a partial result.
 */
#include "json_reader.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace tolvex::tools {
namespace {

// Holds a view of the text rather than a copy, so the text must outlive the parser. The values it
// builds own their strings and do not depend on it.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    JsonValue ParseDocument() {
        JsonValue value = ParseValue();
        SkipWhitespace();
        // ParseValue stops right after the first complete value, so without this check "[] []"
        // would pass on its first array alone.
        if (pos_ != text_.size()) Fail("text after the end of the document");
        return value;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("JSON error at offset " + std::to_string(pos_) + ": " + what);
    }

    void SkipWhitespace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Whitespace stays skipped even when the answer is false: the cursor then stands on the next
    // significant character, ready for another attempt.
    bool Consume(char expected) {
        SkipWhitespace();
        if (pos_ < text_.size() && text_[pos_] == expected) {
            ++pos_;
            return true;
        }
        return false;
    }

    void Expect(char expected) {
        if (!Consume(expected)) Fail(std::string("expected '") + expected + "'");
    }

    JsonValue ParseValue() {
        SkipWhitespace();
        if (pos_ >= text_.size()) Fail("unexpected end");
        JsonValue value;
        switch (text_[pos_]) {
            case '"':
                value.kind = JsonValue::Kind::String;
                value.text = ParseString();
                return value;
            case '[':
                value.kind = JsonValue::Kind::Array;
                ++pos_;
                // The empty array is settled first because the loop demands a value on each turn.
                // For the same reason a trailing comma, as in ["a",], fails in ParseValue on the
                // closing bracket.
                if (Consume(']')) return value;
                do {
                    value.items.push_back(ParseValue());
                } while (Consume(','));
                Expect(']');
                return value;
            case '{':
                value.kind = JsonValue::Kind::Object;
                ++pos_;
                if (Consume('}')) return value;
                do {
                    // ParseString wants the opening quote exactly at the cursor and skips nothing
                    // itself, so the space before a member name must go here.
                    SkipWhitespace();
                    std::string key = ParseString();
                    Expect(':');
                    // Repeated names are all kept, in order; Find then returns the first of them.
                    value.members.emplace_back(std::move(key), ParseValue());
                } while (Consume(','));
                Expect('}');
                return value;
            default:
                // substr shortens its result near the end of the text, so "nul" compares unequal
                // instead of reading past the end. The value returned is still the default one,
                // whose kind is Null.
                if (text_.substr(pos_, 4) == "null") {
                    pos_ += 4;
                    return value;
                }
                Fail("unsupported value");
        }
    }

    unsigned ParseHex4() {
        if (text_.size() - pos_ < 4) Fail("short \\u escape");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            // Each digit shifts the earlier ones up by four bits: 00e9 runs through 0, 0, 0xE and
            // ends as 0xE9.
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                Fail("bad \\u escape");
            }
        }
        return code;
    }

    // Picks one to four bytes by the size of the code point, six bits to each continuation byte:
    // 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string ParseString() {
        if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a string");
        ++pos_;
        std::string out;
        while (true) {
            if (pos_ >= text_.size()) Fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) Fail("unterminated escape");
            switch (const char escape = text_[pos_++]) {
                case '"':
                case '\\':
                case '/':
                    out += escape;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = ParseHex4();
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (text_.substr(pos_, 2) != "\\u") Fail("lone surrogate");
                        pos_ += 2;
                        const std::uint32_t low = ParseHex4();
                        if (low < 0xDC00 || low > 0xDFFF) Fail("bad surrogate pair");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    Fail("unknown escape");
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// A linear scan. The pointer refers into members, so it lasts only while this value lives and that
// vector is unchanged.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) return &value;
    }
    return nullptr;
}

JsonValue ParseJson(std::string_view text) { return Parser(text).ParseDocument(); }

}  // namespace tolvex::tools
