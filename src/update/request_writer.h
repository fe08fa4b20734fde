#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex::update {

// The value of the Host field: the host alone on the scheme's own port (80, or 443 with TLS),
// "host:port" on any other port (a local stand-in or a test), as RFC 9110 section 7.2 asks.
std::string HostFieldValue(std::string_view host, std::uint16_t port, bool tls);

// Returns every byte of the GET request: the request line, Host, Accept, Accept-Encoding,
// User-Agent, Cookie only when cookieHeader is not empty, and the empty line, each line ended
// by CR LF. Nothing else is written: no body, no Connection or Content-Length field.
std::string RequestBytes(std::string_view target, std::string_view hostField,
                         std::string_view cookieHeader);

}  // namespace tolvex::update
