// The secret store whose first lookup runs ahead on a thread of its own.
#include "lookup_ahead_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvex::shell {
namespace {

using namespace std::chrono_literals;

// A store in memory that records each call with the thread it ran on, notices calls that
// overlap, and holds its lookups until released.
class RecordingStore : public settings::SecretStore {
  public:
    struct Call {
        std::string what;
        std::thread::id thread;
    };

    // The index from Enter lets the first call alone set the promise, since setting it twice would
    // throw std::future_error. The lookup then blocks until ReleaseLookups and reads entry_ after
    // the wait, so it returns what is stored at release, not at entry.
    settings::SecretLookup Lookup() override {
        if (Enter("Lookup") == 0) lookupStarted_.set_value();
        release_.wait();
        const std::optional<std::string> entry = entry_;
        Leave();
        if (!entry) return {settings::SecretLookup::Result::NoEntry, {}};
        return {settings::SecretLookup::Result::Found, *entry};
    }
    void Store(const std::string& password) override {
        Enter("Store");
        entry_ = password;
        Leave();
    }
    void Remove() override {
        Enter("Remove");
        entry_.reset();
        Leave();
    }

    // Call this once per store, because a promise hands out its future a single time.
    std::future<void> LookupStarted() { return lookupStarted_.get_future(); }
    void ReleaseLookups() { releaser_.set_value(); }
    std::vector<Call> Calls() const {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    bool Overlapped() const { return overlapped_; }

  private:
    // Returns how many calls came before.
    size_t Enter(const char* what) {
        // An overlap shows as busy_ still set by a call that has entered and not left. overlapped_
        // is not reset afterwards, so one overlap is still visible at the end of the test.
        const std::lock_guard lock(mutex_);
        calls_.push_back({what, std::this_thread::get_id()});
        if (busy_) overlapped_ = true;
        busy_ = true;
        return calls_.size() - 1;
    }
    void Leave() {
        const std::lock_guard lock(mutex_);
        busy_ = false;
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    bool busy_ = false;
    bool overlapped_ = false;
    std::optional<std::string> entry_ = "stored";
    std::promise<void> lookupStarted_;  // set by the first call, a lookup
    std::promise<void> releaser_;
    // Declared after releaser_, since members are initialised in declaration order and this one
    // takes its future. Being shared, it can be waited on by several lookups, and those after the
    // release pass at once.
    std::shared_future<void> release_ = releaser_.get_future().share();
};

TEST(LookupAheadStore, TheFirstLookupRunsAheadOnAThreadOfItsOwn) {
    auto owned = std::make_unique<RecordingStore>();
    // Taken before the move, which leaves owned null; the test needs ahead to keep the store
    // alive.
    RecordingStore& store = *owned;
    std::future<void> started = store.LookupStarted();
    LookupAheadStore ahead(std::move(owned));
    ASSERT_EQ(started.wait_for(10s), std::future_status::ready)
        << "the lookup starts before anyone asks for it";
    store.ReleaseLookups();
    EXPECT_EQ(ahead.Lookup().password, "stored");

    ahead.Store("new");
    EXPECT_EQ(ahead.Lookup().password, "new");
    // Three calls are expected: the early lookup, Store, and the lookup after it. The first
    // ahead.Lookup() adds none, as it takes the early answer.
    const std::vector<RecordingStore::Call> calls = store.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls[1].thread, std::this_thread::get_id()) << calls[1].what;
    EXPECT_EQ(calls[2].thread, std::this_thread::get_id()) << calls[2].what;
}

TEST(LookupAheadStore, StoringOrRemovingWaitsForTheEarlyLookupAndOutdatesItsAnswer) {
    for (const bool removing : {false, true}) {
        auto owned = std::make_unique<RecordingStore>();
        RecordingStore& store = *owned;
        LookupAheadStore ahead(std::move(owned));
        // Released while the store or remove below may already be waiting for the lookup.
        std::thread releaser([&] {
            std::this_thread::sleep_for(20ms);
            store.ReleaseLookups();
        });
        if (removing) {
            ahead.Remove();
            EXPECT_EQ(ahead.Lookup().result, settings::SecretLookup::Result::NoEntry);
        } else {
            ahead.Store("new");
            EXPECT_EQ(ahead.Lookup().password, "new");
        }
        releaser.join();
        EXPECT_FALSE(store.Overlapped());
        // The three are the early lookup, the Store or Remove, and a fresh lookup; reusing the
        // outdated answer would give two.
        EXPECT_EQ(store.Calls().size(), 3u);
    }
}

}  // namespace
}  // namespace tolvex::shell
