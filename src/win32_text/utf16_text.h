#pragma once

#include <string>
#include <string_view>

namespace tolvex::win32 {

// UTF-16 as Windows' wide-character calls give it, to UTF-8; an unpaired surrogate becomes
// U+FFFD.
std::string Utf16ToUtf8(std::wstring_view wide);

// UTF-8 to UTF-16 for Windows' wide-character calls; an invalid sequence becomes U+FFFD.
std::wstring Utf8ToUtf16(std::string_view text);

}  // namespace tolvex::win32
