#pragma once

#include <functional>
#include <string>

namespace tolvex::update::testing {

// The files that decide how a name resolves, as a test wants them.
struct NameFiles {
    std::string hosts;
    std::string resolvConf;
    std::string nsswitchConf;
};

// What the child reported, or why it could not run.
struct IsolatedResult {
    bool skipped = false;
    std::string text;  // the body's result, or the reason for the skip
};

// Runs body in a child process with a network namespace of its own (loopback up, nothing
// else) and a mount namespace in which /etc/hosts, /etc/resolv.conf and /etc/nsswitch.conf are
// the given texts. A UDP socket on 127.0.0.1:53 takes every DNS query and never answers. Gives
// back what body returned; skipped, with the reason, where namespaces are not permitted.
IsolatedResult RunInPrivateNetwork(const NameFiles& files,
                                   const std::function<std::string()>& body);

}  // namespace tolvex::update::testing
