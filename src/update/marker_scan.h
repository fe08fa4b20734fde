#pragma once

#include <string>
#include <string_view>

namespace tolvex::update {

// Returns the service's result code in text (UTF-8): "2" when no line holds the marker
// <meta name="repy" content=, otherwise the character two places after the marker on the last
// line that holds it (the first being the opening quote), or empty when that line ends
// sooner. Lines end at CR, LF, CR LF or LF CR. Never throws except std::bad_alloc.
std::string ScanResultCode(std::string_view text);

}  // namespace tolvex::update
