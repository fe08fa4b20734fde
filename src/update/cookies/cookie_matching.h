// Which hosts and paths a cookie belongs to (RFC 6265 sections 5.1.2 to 5.1.4).
#pragma once

#include <string>
#include <string_view>

namespace tolvex::update {

// The host in the form cookies compare against: lower case. Never throws except bad_alloc.
std::string CanonicalHost(std::string_view host);

// True when host (canonical) is an IP address literal rather than a name.
bool IsIpAddress(std::string_view host);

// True when host (canonical) is domain or lies under it. An IP address matches only itself,
// so "1.2.3.4" never counts as being under "3.4".
bool DomainMatches(std::string_view host, std::string_view domain);

// The path a cookie gets when its Set-Cookie names none: the request path up to its last "/",
// or "/" when that leaves nothing.
std::string DefaultPath(std::string_view requestPath);

// True when the cookie's path covers requestPath: equal, or a prefix ending at a "/".
bool PathMatches(std::string_view requestPath, std::string_view cookiePath);

}  // namespace tolvex::update
