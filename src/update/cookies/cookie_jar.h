#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace tolvex::update {

// The cookies that the service's replies set, kept in memory for the life of the program and
// never written anywhere (RFC 6265: attributes, host-only and domain cookies, path matching,
// expiry, replacement, and the order of the Cookie field).
class CookieJar {
public:
    using Clock = std::chrono::system_clock;

    // Takes the value of one Set-Cookie field of a reply to a request for requestHost and
    // requestPath (the path of the request target, without its query). A malformed value is
    // ignored, as a user agent must.
    void SetCookie(std::string_view setCookieValue, std::string_view requestHost,
                   std::string_view requestPath, Clock::time_point now);

    // The value of the Cookie field for a request ("a=1; b=2"), or empty when no cookie
    // applies. Secure cookies are sent only when secureChannel is true. Drops expired cookies.
    std::string CookieHeader(std::string_view requestHost, std::string_view requestPath,
                             bool secureChannel, Clock::time_point now);

private:
    struct Cookie;
    struct Store;
    std::shared_ptr<Store> store_;
};

}  // namespace tolvex::update
