// The bounded wait on a call to the Secret Service, against the real keyring daemon of
// scripts/with-keyring, which the test ends as a crash would and then starts again.
#include "bounded_store_call.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <future>

#include "keyring.h"

namespace tolvex::settings {
namespace {

// A call that never returns, as libsecret's on the unlock prompt of a service that has gone.
void NeverReturns() { std::promise<void>().get_future().wait(); }

TEST(BoundedStoreCall, GivesUpOnAServiceThatDiesAsTheCallStarts) {
    const pid_t daemon = testing::KeyringDaemonPid();
    std::future<CallEnd> waited = std::async(std::launch::async, [daemon] {
        return CallBounded([daemon](GCancellable*) {
            ::kill(daemon, SIGKILL);
            NeverReturns();
        });
    });
    // Far less than the two minutes that bound a wait on a service that stays.
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the wait did not see the service go";
    EXPECT_EQ(waited.get(), CallEnd::GivenUp);
    testing::RestartKeyringDaemon();
}

}  // namespace
}  // namespace tolvex::settings
