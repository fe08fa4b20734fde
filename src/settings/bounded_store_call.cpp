#include "bounded_store_call.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace tolvex::settings {
namespace {

constexpr std::chrono::milliseconds kOwnerCheckInterval{200};
// What a call that was cancelled may take to notice it.
constexpr std::chrono::seconds kCancelGrace{1};

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

// The unique name that owns the Secret Service's name on the session bus, or nothing when no
// one does or the bus is gone.
std::optional<std::string> SecretServiceOwner(GDBusConnection* bus) {
    if (bus == nullptr) return std::nullopt;
    GError* error = nullptr;
    const std::unique_ptr<GVariant, VariantUnref> reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error));
    if (!reply) {
        g_error_free(error);
        return std::nullopt;
    }
    const gchar* owner = nullptr;
    g_variant_get(reply.get(), "(&s)", &owner);
    return std::string(owner);
}

// A connection to the session bus of its own, or nothing when there is none.
GDBusConnection* PrivateSessionBus() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) {
        g_error_free(error);
        return nullptr;
    }
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (bus == nullptr) g_error_free(error);
    return bus;
}

// What the call's thread and the waiting one share; it lives as long as either needs it.
struct CallState {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    const std::unique_ptr<GCancellable, ObjectUnref> cancellable{g_cancellable_new()};
};

}  // namespace

bool CallBounded(const std::function<void(GCancellable*)>& call) {
    // A connection of the wait's own: the shared one may be the very thing the call is still
    // setting up, and nothing may hold the wait up. The owner is looked at before the call
    // starts, so that a service that dies as the call begins is seen to go; seen once, it must
    // stay. With none yet, the bus may still be starting the service for the call.
    const std::unique_ptr<GDBusConnection, ObjectUnref> bus(PrivateSessionBus());
    std::optional<std::string> firstOwner = SecretServiceOwner(bus.get());

    const auto state = std::make_shared<CallState>();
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
        return true;
    }

    const auto deadline = std::chrono::steady_clock::now() + kLongestStoreWait;
    const auto done = [&state] { return state->done; };
    std::unique_lock lock(state->mutex);
    while (!state->finished.wait_for(lock, kOwnerCheckInterval, done)) {
        lock.unlock();
        const std::optional<std::string> owner = SecretServiceOwner(bus.get());
        if (!firstOwner) firstOwner = owner;
        const bool gone = firstOwner && owner != firstOwner;
        lock.lock();
        if (gone || std::chrono::steady_clock::now() >= deadline) {
            g_cancellable_cancel(state->cancellable.get());
            if (state->finished.wait_for(lock, kCancelGrace, done)) break;
            worker.detach();
            return false;
        }
    }
    lock.unlock();
    worker.join();
    return true;
}

}  // namespace tolvex::settings
