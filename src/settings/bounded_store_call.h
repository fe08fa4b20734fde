// Calls to the Secret Service that end, whatever the service does.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>

namespace tolvex::settings {

// Long enough to type a password into the desktop's unlock prompt.
inline constexpr std::chrono::seconds kLongestStoreWait{120};

// Runs call, one of libsecret's synchronous calls given the cancellable, on a thread of its own,
// and waits for it only while the service that answers it stays on the session bus, and at most
// for longestWait: a service that dies while its unlock prompt is open never completes the
// prompt, and libsecret, even when cancelled, waits for it for good. True once call has returned;
// false when the wait was given up, and the thread is then left to itself (it ends with the
// process): whatever call was to give back must be owned by call itself.
bool CallBounded(const std::function<void(GCancellable*)>& call,
                 std::chrono::milliseconds longestWait = kLongestStoreWait);

}  // namespace tolvex::settings
