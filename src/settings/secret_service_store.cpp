#include <libsecret/secret.h>

#include <memory>
#include <utility>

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
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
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

[[noreturn]] void Fail(const char* what, const std::string& cause) {
    throw SettingsFailure(std::string(what) + " the secret store: " + cause);
}

// The user needs the cause, not the D-Bus error name that some calls put in front of it.
[[noreturn]] void Fail(const char* what, const ErrorPtr& error) {
    g_dbus_error_strip_remote_error(error.get());
    Fail(what, error->message);
}

class SecretServiceStore final : public SecretStore {
  public:
    explicit SecretServiceStore(std::string service)
        : service_(std::move(service)), label_("Tolvex Client password for " + service_) {}

    SecretLookup Lookup() override {
        GError* rawError = nullptr;
        const ItemList items = Search(
            static_cast<SecretSearchFlags>(kSearchFlags | SECRET_SEARCH_LOAD_SECRETS), &rawError);
        const ErrorPtr error(rawError);
        if (error) return {SecretLookup::Result::Unreadable, {}};
        bool unreadable = false;
        for (GList* node = items.get(); node != nullptr; node = node->next) {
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
        const ValuePtr value(
            secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain"));
        GError* rawError = nullptr;
        secret_password_store_binary_sync(
            &kPasswordSchema, SECRET_COLLECTION_DEFAULT, label_.c_str(), value.get(), nullptr,
            &rawError, "section", "tolvex", "key", "pass", "service", service_.c_str(), nullptr);
        const ErrorPtr error(rawError);
        if (!error) return;
        if (NoSecretService(error.get())) throw SettingsFailure(kNoSecretStoreMessage);
        Fail("Unable to store the password in", error);
    }

    void Remove() override {
        // Clearing skips a locked entry without an error and would leave the old password
        // behind unnoticed, so look at each entry before deleting it.
        GError* rawError = nullptr;
        const ItemList items = Search(kSearchFlags, &rawError);
        const ErrorPtr error(rawError);
        if (error) {
            if (NoSecretService(error.get())) return;
            Fail("Unable to remove the password from", error);
        }
        for (GList* node = items.get(); node != nullptr; node = node->next) {
            SecretItem* item = SECRET_ITEM(node->data);
            if (secret_item_get_locked(item)) {
                Fail("Unable to remove the password from",
                     "the collection that holds it is locked");
            }
            GError* deleteError = nullptr;
            if (!secret_item_delete_sync(item, nullptr, &deleteError)) {
                Fail("Unable to remove the password from", ErrorPtr(deleteError));
            }
        }
    }

  private:
    ItemList Search(SecretSearchFlags flags, GError** error) const {
        const std::unique_ptr<GHashTable, HashTableUnref> attributes(
            secret_attributes_build(&kPasswordSchema, "section", "tolvex", "key", "pass", "service",
                                    service_.c_str(), nullptr));
        return ItemList(secret_service_search_sync(nullptr, &kPasswordSchema, attributes.get(),
                                                   flags, nullptr, error));
    }

    std::string service_;
    std::string label_;
};

}  // namespace

std::unique_ptr<SecretStore> MakePlatformSecretStore(std::string service) {
    return std::make_unique<SecretServiceStore>(std::move(service));
}

}  // namespace tolvex::settings
