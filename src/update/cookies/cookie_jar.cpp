#include "cookie_jar.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "cookie_matching.h"
#include "set_cookie_parser.h"

namespace tolvex::update {
namespace {

// The least that RFC 6265 section 6.1 asks a user agent to hold, and no more, so that a hostile
// reply cannot make the store grow without bound.
constexpr std::size_t kMaxCookieBytes = 4096;
constexpr std::size_t kMaxCookiesPerDomain = 50;
constexpr std::size_t kMaxCookies = 3000;

using Clock = CookieJar::Clock;

// Dates far outside what Clock holds (the year 9999, or 1601) are clamped rather than wrapped.
Clock::time_point ClampToClock(std::chrono::sys_seconds instant) {
    using std::chrono::seconds;
    constexpr auto kLatest =
        std::chrono::floor<seconds>(Clock::time_point::max().time_since_epoch()).count();
    constexpr auto kEarliest =
        std::chrono::ceil<seconds>(Clock::time_point::min().time_since_epoch()).count();
    const auto count = instant.time_since_epoch().count();
    if (count >= kLatest) return Clock::time_point::max();
    if (count <= kEarliest) return Clock::time_point::min();
    return Clock::time_point{seconds{count}};
}

// Max-Age wins over Expires; a cookie with neither lasts as long as the program. Rounding now
// up keeps a cookie at least as long as its Max-Age; the sum cannot overflow, as a Max-Age is
// first capped at what Clock can hold at all.
Clock::time_point ExpiryOf(const ParsedSetCookie& parsed, Clock::time_point now) {
    if (parsed.maxAgeSeconds) {
        using std::chrono::seconds;
        constexpr seconds kForever = std::chrono::floor<seconds>(Clock::duration::max());
        const seconds maxAge{*parsed.maxAgeSeconds};
        if (maxAge <= seconds::zero()) return Clock::time_point::min();
        if (maxAge >= kForever) return Clock::time_point::max();
        return ClampToClock(std::chrono::ceil<seconds>(now) + maxAge);
    }
    if (parsed.expires) return ClampToClock(*parsed.expires);
    return Clock::time_point::max();
}

}  // namespace

void CookieJar::SetCookie(std::string_view setCookieValue, std::string_view requestHost,
                          std::string_view requestPath, Clock::time_point now) {
    if (setCookieValue.size() > kMaxCookieBytes) return;
    auto parsed = ParseSetCookie(setCookieValue);
    if (!parsed) return;

    const std::string host = CanonicalHost(requestHost);
    Cookie cookie{.name = std::move(parsed->name),
                  .value = std::move(parsed->value),
                  .domain = host,
                  .path = parsed->path ? std::move(*parsed->path) : DefaultPath(requestPath),
                  .expiry = ExpiryOf(*parsed, now),
                  .creation = now,
                  .creationOrder = ++useCounter_,
                  .lastUse = useCounter_,
                  .hostOnly = true,
                  .secure = parsed->secure};
    if (!parsed->domain.empty()) {
        if (!DomainMatches(host, parsed->domain)) return;
        cookie.domain = std::move(parsed->domain);
        cookie.hostOnly = false;
    }
    const std::string domain = cookie.domain;

    // A cookie that has expired, at its expiry time or before, is gone already: it cannot hand
    // its place in the Cookie field to the new one.
    DropExpired(now);
    const auto old = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& stored) {
        return stored.name == cookie.name && stored.domain == cookie.domain &&
               stored.path == cookie.path;
    });
    if (old != cookies_.end()) {
        // A replacement keeps its place in the Cookie field.
        cookie.creation = old->creation;
        cookie.creationOrder = old->creationOrder;
        *old = std::move(cookie);
    } else {
        cookies_.push_back(std::move(cookie));
    }

    // An already expired cookie is how a service deletes one: it goes here, in its twin's place.
    DropExpired(now);
    EvictBeyondLimits(domain);
}

std::string CookieJar::CookieHeader(std::string_view requestHost, std::string_view requestPath,
                                    bool secureChannel, Clock::time_point now) {
    DropExpired(now);
    const std::string host = CanonicalHost(requestHost);
    const std::string_view path = requestPath.empty() ? std::string_view{"/"} : requestPath;

    std::vector<Cookie*> sent;
    for (Cookie& cookie : cookies_) {
        const bool hostApplies =
            cookie.hostOnly ? host == cookie.domain : DomainMatches(host, cookie.domain);
        if (hostApplies && PathMatches(path, cookie.path) && (secureChannel || !cookie.secure)) {
            sent.push_back(&cookie);
        }
    }
    std::sort(sent.begin(), sent.end(), [](const Cookie* a, const Cookie* b) {
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        if (a->creation != b->creation) return a->creation < b->creation;
        return a->creationOrder < b->creationOrder;
    });

    std::string header;
    for (Cookie* cookie : sent) {
        if (!header.empty()) header += "; ";
        header.append(cookie->name).append("=").append(cookie->value);
        cookie->lastUse = ++useCounter_;
    }
    return header;
}

void CookieJar::DropExpired(Clock::time_point now) {
    std::erase_if(cookies_, [now](const Cookie& cookie) { return cookie.expiry <= now; });
}

void CookieJar::EvictBeyondLimits(const std::string& domain) {
    auto evictLeastRecentlyUsed = [this](auto inScope) {
        auto victim = cookies_.end();
        for (auto it = cookies_.begin(); it != cookies_.end(); ++it) {
            if (inScope(*it) && (victim == cookies_.end() || it->lastUse < victim->lastUse)) {
                victim = it;
            }
        }
        cookies_.erase(victim);
    };
    const auto inDomain = [&domain](const Cookie& cookie) { return cookie.domain == domain; };
    if (static_cast<std::size_t>(std::count_if(cookies_.begin(), cookies_.end(), inDomain)) >
        kMaxCookiesPerDomain) {
        evictLeastRecentlyUsed(inDomain);
    }
    if (cookies_.size() > kMaxCookies) {
        evictLeastRecentlyUsed([](const Cookie&) { return true; });
    }
}

}  // namespace tolvex::update
