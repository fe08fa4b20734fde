#pragma once

#include <string>
#include <string_view>

namespace tolvex::update {

// The charset parameter of a Content-Type value, unquoted, or empty when there is none.
std::string CharsetOf(std::string_view contentType);

// Returns bytes decoded from charset into UTF-8, always valid UTF-8. An empty charset, or one
// this machine cannot decode, decodes as ISO-8859-1 (each byte one character). A byte sequence
// invalid in the charset becomes U+FFFD. Never throws except std::bad_alloc; never fails for
// any input.
std::string DecodeToUtf8(std::string_view bytes, std::string_view charset);

// The same, taking the bytes over: text that needs no change (UTF-8 that is valid, ASCII read as
// ISO-8859-1) is returned as it is instead of copied, so a large reply is held once.
std::string DecodeToUtf8(std::string&& bytes, std::string_view charset);

}  // namespace tolvex::update
