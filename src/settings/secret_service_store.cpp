#include <libsecret/secret.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bounded_store_call.h"
#include "secret_store.h"
#include "settings_failure.h"

namespace tolvex::settings {
namespace {

// The schema's name is stored but not matched, so the entry is found by its attributes alone,
// also when another tool (secret-tool) wrote it.
const SecretSchema kPasswordSchema = {"example.tolvex.Password",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"section", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};

// Locked entries too, so that a locked entry is told apart from none; the desktop may ask the
// user to unlock them first.
constexpr auto kSearchFlags =
    static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ItemListFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;

// True when the desktop has no Secret Service at all: no session bus, or nothing on it that runs
// or could start one.
bool NoSecretService(const GError* error) {
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return true;
    }
    GError* busError = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &busError);
    if (bus == nullptr) {
        g_error_free(busError);
        return true;
    }
    g_object_unref(bus);
    return false;
}

// True when the Secret Service runs but has no collection to hold the entry: the "default"
// alias names none, or one that is gone (a desktop whose keyring has no login collection, a
// KeePassXC whose databases expose no default). The service's own texts for this ("No such
// object path ...", "Object does not exist at path ...") tell the user nothing to do.
bool NoUsableCollection(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE);
}

// Why a call was given up, in words for the user.
constexpr char kStoreGoneCause[] = "it went away or stopped answering";

[[noreturn]] void Fail(const char* what, const std::string& cause) {
    throw SettingsFailure(std::string(what) + " the secret store: " + cause);
}

// The user needs the cause, not the D-Bus error name that some calls put in front of it.
[[noreturn]] void Fail(const char* what, const ErrorPtr& error) {
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) Fail(what, kStoreGoneCause);
    g_dbus_error_strip_remote_error(error.get());
    Fail(what, error->message);
}

// A connection to the service, and the unique name of the process that answers it.
struct OpenService {
    std::shared_ptr<SecretService> service;
    std::string owner;
};

// The unique name that owns the Secret Service's name now, or nothing.
std::optional<std::string> CurrentOwner(SecretService* service, GCancellable* cancellable) {
    GVariant* reply = g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), "org.freedesktop.DBus",
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", g_dbus_proxy_get_name(G_DBUS_PROXY(service))), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, -1, cancellable, nullptr);
    if (reply == nullptr) return std::nullopt;
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    std::optional<std::string> name(owner);
    g_variant_unref(reply);
    return name;
}

// kept while the process that answered it still owns the name (a session libsecret opened on it
// belongs to that process), else a new connection. libsecret opens a session on it when a call
// first needs one (the lookup of an entry that is there, a store), and keeps it with it.
OpenService Open(const OpenService& kept, GCancellable* cancellable, GError** error) {
    if (kept.service && CurrentOwner(kept.service.get(), cancellable) == kept.owner) return kept;
    // Not the process's shared instance, which would be the kept one again.
    SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
                                                      SECRET_SERVICE_NONE, cancellable, error);
    if (service == nullptr) return {};
    gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
    OpenService opened{std::shared_ptr<SecretService>(service, g_object_unref),
                       owner != nullptr ? owner : ""};
    g_free(owner);
    return opened;
}

// Whether the collection that a store goes to is locked, as no store that took the password
// leaves it. Asks for no unlocking; a service that cannot tell counts as unlocked.
bool DefaultCollectionLocked(SecretService* service, GCancellable* cancellable) {
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, nullptr);
    if (collection == nullptr) return false;
    const bool locked = secret_collection_get_locked(collection) != FALSE;
    g_object_unref(collection);
    return locked;
}

// What a call to the service gave back. The call owns it, as it may outlive the wait for it.
struct CallResult {
    CallEnd end = CallEnd::Returned;
    ErrorPtr error;
    ItemList items;
    OpenService service;
    bool collectionLocked = false;
};

// Runs body as a CallBounded call; a call that was given up gives a cancelled error.
std::shared_ptr<CallResult> RunBounded(
    const std::function<void(CallResult& result, GCancellable* cancellable)>& body) {
    auto result = std::make_shared<CallResult>();
    const CallEnd end =
        CallBounded([result, body](GCancellable* cancellable) { body(*result, cancellable); });
    if (end == CallEnd::Returned) return result;
    auto givenUp = std::make_shared<CallResult>();
    givenUp->end = end;
    givenUp->error.reset(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, kStoreGoneCause));
    return givenUp;
}

// True when there is no store to be had: none on the desktop, or a bus that does not answer.
bool NoStore(const CallResult& result) {
    return result.end == CallEnd::BusSilent || NoSecretService(result.error.get());
}

class SecretServiceStore final : public SecretStore {
  public:
    explicit SecretServiceStore(std::string service)
        : service_(std::move(service)), label_("Tolvex Client password for " + service_) {}

    SecretLookup Lookup() override {
        const std::shared_ptr<CallResult> found =
            Search(static_cast<SecretSearchFlags>(kSearchFlags | SECRET_SEARCH_LOAD_SECRETS));
        if (found->error) return {SecretLookup::Result::Unreadable, {}};
        bool unreadable = false;
        for (GList* node = found->items.get(); node != nullptr; node = node->next) {
            const ValuePtr value(secret_item_get_secret(SECRET_ITEM(node->data)));
            if (!value) {
                // Locked, or its secret could not be loaded: it is there, but not for us.
                unreadable = true;
                continue;
            }
            gsize length = 0;
            const gchar* bytes = secret_value_get(value.get(), &length);
            return {SecretLookup::Result::Found, std::string(bytes, length)};
        }
        return {unreadable ? SecretLookup::Result::Unreadable : SecretLookup::Result::NoEntry, {}};
    }

    void Store(const std::string& password) override {
        // The binary call keeps every byte, where the text call would stop at a NUL.
        const std::shared_ptr<SecretValue> value(
            secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain"),
            secret_value_unref);
        const std::shared_ptr<GHashTable> attributes = Attributes();
        const std::shared_ptr<CallResult> stored =
            Call([value, attributes, label = label_](CallResult& result, SecretService* service,
                                                     GCancellable* cancellable) {
                GError* error = nullptr;
                secret_service_store_sync(service, &kPasswordSchema, attributes.get(),
                                          SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                                          cancellable, &error);
                result.error.reset(error);
                if (error == nullptr) {
                    result.collectionLocked = DefaultCollectionLocked(service, cancellable);
                }
            });
        if (!stored->error) {
            // KeePassXC answers a store into a locked database whose unlock prompt the user
            // dismissed as if it had stored.
            if (stored->collectionLocked) {
                Fail("Unable to store the password in", "the collection to hold it is locked");
            }
            return;
        }
        if (NoStore(*stored) || NoUsableCollection(stored->error.get())) {
            throw SettingsFailure(kNoSecretStoreMessage);
        }
        Fail("Unable to store the password in", stored->error);
    }

    void Remove() override {
        // Clearing skips a locked entry without an error and would leave the old password
        // behind unnoticed, so look at each entry before deleting it.
        const std::shared_ptr<CallResult> found = Search(kSearchFlags);
        if (found->error) {
            if (NoStore(*found)) return;
            Fail("Unable to remove the password from", found->error);
        }
        for (GList* node = found->items.get(); node != nullptr; node = node->next) {
            SecretItem* item = SECRET_ITEM(node->data);
            if (secret_item_get_locked(item)) {
                Fail("Unable to remove the password from",
                     "the collection that holds it is locked");
            }
            const std::shared_ptr<SecretItem> held(SECRET_ITEM(g_object_ref(item)), g_object_unref);
            const std::shared_ptr<CallResult> deleted =
                RunBounded([held](CallResult& result, GCancellable* cancellable) {
                    GError* error = nullptr;
                    secret_item_delete_sync(held.get(), cancellable, &error);
                    result.error.reset(error);
                });
            if (deleted->error) Fail("Unable to remove the password from", deleted->error);
        }
    }

  private:
    using ServiceCall =
        std::function<void(CallResult& result, SecretService* service, GCancellable* cancellable)>;

    // Runs body bounded with the service open, keeping the service for the next call.
    std::shared_ptr<CallResult> Call(const ServiceCall& body) {
        std::shared_ptr<CallResult> result =
            RunBounded([kept = open_, body](CallResult& result, GCancellable* cancellable) {
                GError* error = nullptr;
                result.service = Open(kept, cancellable, &error);
                if (!result.service.service) {
                    result.error.reset(error);
                    return;
                }
                body(result, result.service.service.get(), cancellable);
            });
        if (result->service.service) open_ = result->service;
        return result;
    }

    std::shared_ptr<GHashTable> Attributes() const {
        return {secret_attributes_build(&kPasswordSchema, "section", "tolvex", "key", "pass",
                                        "service", service_.c_str(), nullptr),
                g_hash_table_unref};
    }

    std::shared_ptr<CallResult> Search(SecretSearchFlags flags) {
        return Call([attributes = Attributes(), flags](CallResult& result, SecretService* service,
                                                       GCancellable* cancellable) {
            GError* error = nullptr;
            result.items.reset(secret_service_search_sync(
                service, &kPasswordSchema, attributes.get(), flags, cancellable, &error));
            result.error.reset(error);
        });
    }

    std::string service_;
    std::string label_;
    // Kept from the first call, so that the store at the close only stores: a new session
    // costs a key exchange.
    OpenService open_;
};

}  // namespace

std::unique_ptr<SecretStore> MakePlatformSecretStore(std::string service) {
    return std::make_unique<SecretServiceStore>(std::move(service));
}

}  // namespace tolvex::settings
