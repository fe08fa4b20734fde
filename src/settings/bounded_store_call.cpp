#include "bounded_store_call.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace tolvex::settings {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kOwnerCheckInterval{200};
// How often the wait looks for an answer while a question is out: the first owner must be seen
// soon, before a service that dies with its prompt up is gone already.
constexpr std::chrono::milliseconds kAnswerPoll{10};
// What a call that was cancelled may take to notice it.
constexpr std::chrono::seconds kCancelGrace{1};
// A live bus answers within milliseconds, however long the call it carries takes; one that leaves
// the wait's connection or question unanswered this long answers nothing.
constexpr std::chrono::seconds kBusSilenceBound{5};

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
struct ContextUnref {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
};

// What the call's thread and the waiting one share; it lives as long as either needs it.
struct CallState {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    const std::unique_ptr<GCancellable, ObjectUnref> cancellable{g_cancellable_new()};
};

// Who owns the Secret Service's name, asked as a call begins over a connection of the wait's
// own: the shared one may be the very thing the call is still setting up. Nothing here
// blocks, so a stalled bus cannot hold the wait up: the answers come as callbacks when the waiting
// thread runs the watch's main context, and each callback holds the watch, as its answer may come
// after the wait has ended.
struct OwnerWatch {
    const std::unique_ptr<GMainContext, ContextUnref> context{g_main_context_new()};
    const std::unique_ptr<GCancellable, ObjectUnref> cancellable{g_cancellable_new()};
    std::unique_ptr<GDBusConnection, ObjectUnref> bus;
    bool noBus = false;                        // no address, or no connection to be had
    std::optional<Clock::time_point> askedAt;  // a question is out since then
    Clock::time_point lastAsked;               // when the owner was last asked for
    bool answered = false;                     // an answer came since the wait last looked
    std::optional<std::string> owner;          // its unique name, or nothing when no one owns it
};
using Watch = std::shared_ptr<OwnerWatch>;

void OnConnected(GObject* /*source*/, GAsyncResult* result, gpointer held) {
    const std::unique_ptr<Watch> watch(static_cast<Watch*>(held));
    GError* error = nullptr;
    (*watch)->bus.reset(g_dbus_connection_new_for_address_finish(result, &error));
    if (error != nullptr) {
        g_error_free(error);
        (*watch)->noBus = true;
    }
    (*watch)->askedAt.reset();
}

void OnOwner(GObject* bus, GAsyncResult* result, gpointer held) {
    const std::unique_ptr<Watch> watch(static_cast<Watch*>(held));
    GError* error = nullptr;
    const std::unique_ptr<GVariant, VariantUnref> reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
    OwnerWatch& state = **watch;
    state.askedAt.reset();
    state.answered = true;
    state.owner.reset();
    if (!reply) {
        g_error_free(error);
        return;
    }
    const gchar* owner = nullptr;
    g_variant_get(reply.get(), "(&s)", &owner);
    state.owner = owner;
}

// Sends the next question unless one is out: the connection first, then the owner's name. False
// once the bus has left one unanswered for kBusSilenceBound.
bool Ask(const Watch& watch) {
    OwnerWatch& state = *watch;
    if (state.askedAt) return Clock::now() - *state.askedAt < kBusSilenceBound;
    if (state.noBus) return true;
    if (state.bus) {
        if (Clock::now() - state.lastAsked < kOwnerCheckInterval) return true;
        state.askedAt = state.lastAsked = Clock::now();
        g_dbus_connection_call(
            state.bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
            G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
            static_cast<int>(std::chrono::milliseconds(2 * kBusSilenceBound).count()),
            state.cancellable.get(), OnOwner, new Watch(watch));
        return true;
    }
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) {
        g_error_free(error);
        state.noBus = true;
        return true;
    }
    state.askedAt = Clock::now();
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, state.cancellable.get(), OnConnected, new Watch(watch));
    g_free(address);
    return true;
}

// Runs the callbacks of the answers that have come.
void TakeAnswers(const Watch& watch) {
    while (g_main_context_iteration(watch->context.get(), FALSE)) {
    }
}

// Runs the callbacks of the watch's answers while more() holds, for at most limit.
template <class More>
void TakeAnswersWhile(const Watch& watch, More more, std::chrono::milliseconds limit) {
    bool expired = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(limit.count()));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired, nullptr);
    g_source_attach(timer, watch->context.get());
    while (more() && !expired) g_main_context_iteration(watch->context.get(), TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
}

// Lets a question still out come back cancelled, so that its callback frees what it holds.
void CancelQuestion(const Watch& watch) {
    g_cancellable_cancel(watch->cancellable.get());
    TakeAnswersWhile(
        watch, [&watch] { return watch->askedAt.has_value(); }, kCancelGrace);
}

// Learns who owns the service's name before the call starts: a service that died as the call
// began would otherwise pass for one the bus is still starting, and the wait would last its
// whole bound. False when the bus leaves the questions unanswered.
bool LearnFirstOwner(const Watch& watch) {
    while (!watch->answered && !watch->noBus) {
        if (!Ask(watch)) return false;
        TakeAnswersWhile(
            watch, [&watch] { return watch->askedAt.has_value(); }, kBusSilenceBound);
    }
    return true;
}

// How the wait ended, and whether the call's thread has returned.
struct WaitEnd {
    CallEnd end;
    bool returned;
};

WaitEnd WaitFor(CallState& state, const Watch& watch) {
    const auto deadline = Clock::now() + kLongestStoreWait;
    // Seen once, the owner must stay; before that the bus may still be starting the service.
    std::optional<std::string> firstOwner;
    const auto done = [&state] { return state.done; };
    std::unique_lock lock(state.mutex);
    while (
        !state.finished.wait_for(lock, watch->askedAt ? kAnswerPoll : kOwnerCheckInterval, done)) {
        lock.unlock();
        TakeAnswers(watch);
        bool gone = false;
        if (std::exchange(watch->answered, false)) {
            if (!firstOwner) firstOwner = watch->owner;
            gone = firstOwner && watch->owner != firstOwner;
        }
        const bool busAnswers = Ask(watch);
        lock.lock();
        if (!busAnswers || gone || Clock::now() >= deadline) {
            g_cancellable_cancel(state.cancellable.get());
            const bool returned = state.finished.wait_for(lock, kCancelGrace, done);
            // A call that noticed the cancel has returned, but what it returned is no answer
            // when the bus itself is silent.
            if (!busAnswers) return {CallEnd::BusSilent, returned};
            return {returned ? CallEnd::Returned : CallEnd::GivenUp, returned};
        }
    }
    return {CallEnd::Returned, true};
}

}  // namespace

CallEnd CallBounded(const std::function<void(GCancellable*)>& call) {
    const auto state = std::make_shared<CallState>();
    const auto watch = std::make_shared<OwnerWatch>();
    g_main_context_push_thread_default(watch->context.get());
    // Before the call's thread starts, also so that GDBus's types are set up by one thread
    // alone: two threads setting them up at once can deadlock inside GLib. A silent bus leaves
    // its question out, holding the watch.
    if (!LearnFirstOwner(watch)) {
        g_main_context_pop_thread_default(watch->context.get());
        return CallEnd::BusSilent;
    }
    std::thread worker;
    try {
        worker = std::thread([state, call] {
            call(state->cancellable.get());
            const std::lock_guard lock(state->mutex);
            state->done = true;
            state->finished.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the call waits as long as libsecret does.
        call(state->cancellable.get());
        CancelQuestion(watch);
        g_main_context_pop_thread_default(watch->context.get());
        return CallEnd::Returned;
    }

    const WaitEnd end = WaitFor(*state, watch);
    // A silent bus never answers the question that is out; it is left to hold the watch.
    if (end.end != CallEnd::BusSilent) CancelQuestion(watch);
    g_main_context_pop_thread_default(watch->context.get());
    if (end.returned) {
        worker.join();
    } else {
        worker.detach();
    }
    return end.end;
}

}  // namespace tolvex::settings
