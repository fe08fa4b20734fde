// The in-memory cookie store.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::update {

// The cookies that the service's replies set, kept in memory for the life of the program and
// never written anywhere (RFC 6265: attributes, host-only and domain cookies, path matching,
// expiry, replacement, and the order of the Cookie field). Bounded: a Set-Cookie value over
// 4096 bytes is ignored, and beyond 50 cookies for one domain or 3000 in all the least recently
// used go first. No public-suffix list: the store only ever talks to one service.
class CookieJar {
  public:
    using Clock = std::chrono::system_clock;

    // Takes the value of one Set-Cookie field of a reply to a request for requestHost and
    // requestPath (the path of the request target, without its query). A malformed value, or
    // one whose Domain the host does not belong to, is ignored, as a user agent must; one that
    // names a stored cookie replaces it, and one that is already expired deletes it. Throws
    // only std::bad_alloc.
    void SetCookie(std::string_view setCookieValue, std::string_view requestHost,
                   std::string_view requestPath, Clock::time_point now);

    // The value of the Cookie field for a request ("a=1; b=2"), longer paths first, then
    // older cookies first; empty when no cookie applies. Secure cookies are sent only when
    // secureChannel is true. Drops expired cookies. Throws only std::bad_alloc.
    std::string CookieHeader(std::string_view requestHost, std::string_view requestPath,
                             bool secureChannel, Clock::time_point now);

  private:
    struct Cookie {
        std::string name;
        std::string value;
        std::string domain;  // lower case
        std::string path;
        Clock::time_point expiry;  // Clock::time_point::max() for a cookie of this session
        Clock::time_point creation;
        std::uint64_t creationOrder;  // orders cookies created at the same instant
        std::uint64_t lastUse;        // what the eviction of the least recently used goes by
        bool hostOnly;
        bool secure;
    };

    // A cookie expires at its expiry time: it is dropped when now has reached it.
    void DropExpired(Clock::time_point now);
    void EvictBeyondLimits(const std::string& domain);

    std::vector<Cookie> cookies_;
    std::uint64_t useCounter_ = 0;
};

}  // namespace tolvex::update
