// Calls to the Secret Service that end, whatever the service or the bus does.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>

namespace tolvex::settings {

// Long enough to type a password into the desktop's unlock prompt.
inline constexpr std::chrono::seconds kLongestStoreWait{120};

// How a bounded call ended.
enum class CallEnd {
    Returned,   // the call returned
    GivenUp,    // the service left the bus, or the call took kLongestStoreWait
    BusSilent,  // the session bus itself stopped answering: there is no store to be had
};

// Runs call, one of libsecret's synchronous calls given the cancellable, on a thread of its own,
// and waits for it only while the service that answers it stays on the session bus, while the
// bus answers within seconds, and at most for kLongestStoreWait: a service that dies while its
// unlock prompt is open never completes the prompt, and libsecret, even when cancelled, waits
// for it for good, as it does for a bus that stalls. When the wait was given up, the thread is
// left to itself (it ends with the process): whatever call was to give back must be owned by call
// itself.
CallEnd CallBounded(const std::function<void(GCancellable*)>& call);

}  // namespace tolvex::settings
