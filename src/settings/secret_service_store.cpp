#include <libsecret/secret.h>

#include <memory>

#include "secret_store.h"
#include "settings_failure.h"

namespace tolvex::settings {
namespace {

// The schema's name is stored but not matched, so the entry is found by its two attributes
// alone, also when another tool (secret-tool) wrote it.
const SecretSchema kPasswordSchema = {"example.tolvex.Password",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"section", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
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

constexpr const char* kLabel = "Tolvex Client password";

// Locked entries too, so that removing can tell a locked one from none.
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

[[noreturn]] void Fail(const char* what, const std::string& cause) {
    throw SettingsFailure(std::string(what) + " the secret store: " + cause);
}

// The user needs the cause, not the D-Bus error name that some calls put in front of it.
[[noreturn]] void Fail(const char* what, GError* rawError) {
    const ErrorPtr error(rawError);
    g_dbus_error_strip_remote_error(error.get());
    Fail(what, error->message);
}

class SecretServiceStore final : public SecretStore {
  public:
    std::optional<std::string> Lookup() override {
        // No bus, no Secret Service or a locked collection all read as "no entry": the caller
        // then falls back to the file, and saving reports the cause.
        GError* rawError = nullptr;
        const std::unique_ptr<SecretValue, ValueUnref> value(secret_password_lookup_binary_sync(
            &kPasswordSchema, nullptr, &rawError, "section", "tolvex", "key", "pass", nullptr));
        const ErrorPtr error(rawError);
        if (!value) return std::nullopt;
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        return std::string(bytes, length);
    }

    void Store(const std::string& password) override {
        // The binary call keeps every byte, where the text call would stop at a NUL.
        const std::unique_ptr<SecretValue, ValueUnref> value(
            secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain"));
        GError* rawError = nullptr;
        secret_password_store_binary_sync(&kPasswordSchema, SECRET_COLLECTION_DEFAULT, kLabel,
                                          value.get(), nullptr, &rawError, "section", "tolvex",
                                          "key", "pass", nullptr);
        if (rawError != nullptr) Fail("Unable to store the password in", rawError);
    }

    void Remove() override {
        // Clearing skips a locked entry without an error and would leave the old password
        // behind unnoticed, so look at each entry before deleting it. As with storing, the
        // desktop may ask the user to unlock first.
        const std::unique_ptr<GHashTable, HashTableUnref> attributes(
            secret_attributes_build(&kPasswordSchema, "section", "tolvex", "key", "pass", nullptr));
        GError* rawError = nullptr;
        const std::unique_ptr<GList, ItemListFree> items(secret_service_search_sync(
            nullptr, &kPasswordSchema, attributes.get(), kSearchFlags, nullptr, &rawError));
        if (rawError != nullptr) Fail("Unable to remove the password from", rawError);
        for (GList* node = items.get(); node != nullptr; node = node->next) {
            SecretItem* item = SECRET_ITEM(node->data);
            if (secret_item_get_locked(item)) {
                Fail("Unable to remove the password from",
                     "the collection that holds it is locked");
            }
            if (!secret_item_delete_sync(item, nullptr, &rawError)) {
                Fail("Unable to remove the password from", rawError);
            }
        }
    }
};

}  // namespace

std::unique_ptr<SecretStore> MakePlatformSecretStore() {
    return std::make_unique<SecretServiceStore>();
}

}  // namespace tolvex::settings
