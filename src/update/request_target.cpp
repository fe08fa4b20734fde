/*
 * Builds the path and query of the update GET from the user's four fields, escaping each value so
 * that its bytes cannot be read as query syntax.
 */
#include "request_target.h"

namespace tolvex::update {

namespace {

bool IsUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    // Unsigned, so a byte from 0x80 on shifts to an index of 8 to 15 below, not a negative one.
    for (unsigned char byte : value) {
        if (IsUnreserved(byte)) {
            encoded += static_cast<char>(byte);
        } else {
            encoded += '%';
            // High half first: '&' is 0x26, giving kHex[2] and kHex[6], so "%26".
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string RequestTarget(const UpdateFields& fields) {
    std::string target(kUpdatePath);
    target += "?account=" + PercentEncode(fields.account);
    target += "&pass=" + PercentEncode(fields.pass);
    target += "&userdomain=" + PercentEncode(fields.userdomain);
    target += "&maindomain=" + PercentEncode(fields.maindomain);
    return target;
}

}  // namespace tolvex::update
