#pragma once

#include <string>
#include <string_view>

namespace tolvex::update {

// Each byte as the character of the same number (ISO-8859-1 is the first 256 code points).
std::string Latin1ToUtf8(std::string_view bytes);

// True when every byte is below 0x80.
bool IsAscii(std::string_view bytes);

// text itself when it is well-formed UTF-8; otherwise text with each maximal invalid part (a
// stray byte, a cut-off sequence, an overlong form, a surrogate, a code point above U+10FFFF)
// replaced by U+FFFD.
std::string ToValidUtf8(std::string text);

}  // namespace tolvex::update
