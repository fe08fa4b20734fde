#include <libsecret/secret.h>

#include <functional>
#include <memory>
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

// What a call to the service gave back. The call owns it, as it may outlive the wait for it.
struct CallResult {
    ErrorPtr error;
    ItemList items;
};

// Runs body as a CallBounded call; a call that was given up gives a cancelled error.
std::shared_ptr<CallResult> RunBounded(
    const std::function<void(CallResult& result, GCancellable* cancellable)>& body) {
    auto result = std::make_shared<CallResult>();
    if (CallBounded([result, body](GCancellable* cancellable) { body(*result, cancellable); })) {
        return result;
    }
    auto givenUp = std::make_shared<CallResult>();
    givenUp->error.reset(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, kStoreGoneCause));
    return givenUp;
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
        const std::shared_ptr<CallResult> stored =
            RunBounded([value, label = label_, service = service_](CallResult& result,
                                                                   GCancellable* cancellable) {
                GError* error = nullptr;
                secret_password_store_binary_sync(&kPasswordSchema, SECRET_COLLECTION_DEFAULT,
                                                  label.c_str(), value.get(), cancellable, &error,
                                                  "section", "tolvex", "key", "pass", "service",
                                                  service.c_str(), nullptr);
                result.error.reset(error);
            });
        if (!stored->error) {
            // KeePassXC answers a store into a locked database whose unlock prompt the user
            // dismissed as if it had stored.
            if (!DefaultCollectionOpen()) {
                Fail("Unable to store the password in", "the collection to hold it is locked");
            }
            return;
        }
        if (NoSecretService(stored->error.get()) || NoUsableCollection(stored->error.get())) {
            throw SettingsFailure(kNoSecretStoreMessage);
        }
        Fail("Unable to store the password in", stored->error);
    }

    void Remove() override {
        // Clearing skips a locked entry without an error and would leave the old password
        // behind unnoticed, so look at each entry before deleting it.
        const std::shared_ptr<CallResult> found = Search(kSearchFlags);
        if (found->error) {
            if (NoSecretService(found->error.get())) return;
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
    // Whether the collection that a store goes to is there and unlocked, as after every store
    // that took the password. Asks for no unlocking; a service that cannot tell counts as yes.
    static bool DefaultCollectionOpen() {
        const auto open = std::make_shared<bool>(false);
        const std::shared_ptr<CallResult> asked =
            RunBounded([open](CallResult& result, GCancellable* cancellable) {
                GError* error = nullptr;
                SecretService* service =
                    secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, &error);
                SecretCollection* collection =
                    service == nullptr ? nullptr
                                       : secret_collection_for_alias_sync(
                                             service, SECRET_COLLECTION_DEFAULT,
                                             SECRET_COLLECTION_NONE, cancellable, &error);
                if (service != nullptr) g_object_unref(service);
                result.error.reset(error);
                if (collection == nullptr) return;
                *open = secret_collection_get_locked(collection) == FALSE;
                g_object_unref(collection);
            });
        return asked->error || *open;
    }

    std::shared_ptr<CallResult> Search(SecretSearchFlags flags) const {
        const std::shared_ptr<GHashTable> attributes(
            secret_attributes_build(&kPasswordSchema, "section", "tolvex", "key", "pass", "service",
                                    service_.c_str(), nullptr),
            g_hash_table_unref);
        return RunBounded([attributes, flags](CallResult& result, GCancellable* cancellable) {
            GError* error = nullptr;
            result.items.reset(secret_service_search_sync(
                nullptr, &kPasswordSchema, attributes.get(), flags, cancellable, &error));
            result.error.reset(error);
        });
    }

    std::string service_;
    std::string label_;
};

}  // namespace

std::unique_ptr<SecretStore> MakePlatformSecretStore(std::string service) {
    return std::make_unique<SecretServiceStore>(std::move(service));
}

}  // namespace tolvex::settings
