#include "cookie_matching.h"

#include <algorithm>
#include <cstddef>

#include "ascii_text.h"

namespace tolvex::update {

std::string CanonicalHost(std::string_view host) { return AsciiLower(host); }

bool IsIpAddress(std::string_view host) {
    // IPv6 literals hold colons, which names never do. For IPv4, resolvers also take short and
    // odd forms ("127.1"), so any host whose last label is a number counts as an address; no
    // top-level domain is numeric.
    if (host.find(':') != std::string_view::npos) return true;
    const std::size_t lastDot = host.rfind('.');
    const std::string_view lastLabel =
        lastDot == std::string_view::npos ? host : host.substr(lastDot + 1);
    return !lastLabel.empty() && std::all_of(lastLabel.begin(), lastLabel.end(),
                                             [](char c) { return c >= '0' && c <= '9'; });
}

bool DomainMatches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.' && !IsIpAddress(host);
}

std::string DefaultPath(std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return "/";
    const std::size_t lastSlash = requestPath.rfind('/');
    if (lastSlash == 0) return "/";
    return std::string(requestPath.substr(0, lastSlash));
}

bool PathMatches(std::string_view requestPath, std::string_view cookiePath) {
    if (!requestPath.starts_with(cookiePath)) return false;
    return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') ||
           requestPath[cookiePath.size()] == '/';
}

}  // namespace tolvex::update
