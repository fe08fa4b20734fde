#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::update {

// bytes decoded from charset (a name in lower case) by the platform's converter (iconv, or the
// Windows code pages), with each invalid sequence replaced by U+FFFD; nothing when the platform
// does not know the charset. The output may still hold invalid UTF-8 that the converter let
// through.
std::optional<std::string> DecodeWithPlatform(std::string_view bytes, std::string_view charset);

}  // namespace tolvex::update
