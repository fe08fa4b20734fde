#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::update {

// bytes in UTF-16 or UTF-32 (UCS-2 and UCS-4 by their older names) decoded into UTF-8, the same
// on every platform: the Windows code pages serve neither, and they need no converter. charset
// is a name in lower case: "utf-16" and "ucs-2" (a leading byte order mark decides and is
// dropped, else little-endian, as glibc and browsers read them), "utf-32" (the same),
// "ucs-4" (big-endian), or any of them with "le" or "be" after it (a byte order mark there is
// U+FEFF, kept). An unpaired surrogate, a code unit above U+10FFFF and a code unit cut off at
// the end each become one U+FFFD. Returns nothing when charset names none of these forms.
// Never throws except std::bad_alloc.
std::optional<std::string> DecodeUnicodeForm(std::string_view bytes, std::string_view charset);

}  // namespace tolvex::update
