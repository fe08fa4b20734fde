#include "request_writer.h"

namespace tolvex::update {

std::string HostFieldValue(std::string_view host, std::uint16_t port, bool tls) {
    std::string value(host);
    if (port != (tls ? 443 : 80)) value.append(":").append(std::to_string(port));
    return value;
}

// The three parts go in exactly as given, so target must already be percent-encoded, as
// RequestTarget leaves its values: a space or line end in it would break the request line.
std::string RequestBytes(std::string_view target, std::string_view hostField,
                         std::string_view cookieHeader) {
    std::string request;
    request.reserve(256 + target.size() + cookieHeader.size());
    request.append("GET ").append(target).append(" HTTP/1.1\r\n");
    request.append("Host: ").append(hostField).append("\r\n");
    request.append("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n");
    request.append("Accept-Encoding: identity\r\n");
    request.append("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n");
    if (!cookieHeader.empty()) request.append("Cookie: ").append(cookieHeader).append("\r\n");
    // This empty line ends the header.
    request.append("\r\n");
    return request;
}

}  // namespace tolvex::update
