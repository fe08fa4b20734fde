#include "keyring.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "child_process.h"

namespace tolvex::settings::testing {
namespace {

constexpr const char* kSecrets = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";

// Lets a unique_ptr drop the reference to a reply, also when an exception passes through.
struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// One call on the shared session connection; fails the test with the bus's error.
VariantPtr Call(const char* path, const char* interface, const char* method, GVariant* args) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) throw std::runtime_error(error->message);
    // Takes over the floating arguments, so callers never release what they pass; null means no
    // arguments. The -1 selects the default timeout.
    VariantPtr reply(g_dbus_connection_call_sync(bus, kSecrets, path, interface, method, args,
                                                 nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                 &error));
    g_object_unref(bus);
    if (!reply) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(std::string(method) + ": " + message);
    }
    return reply;
}

// Resolves the alias "default" anew for each use, because deleting and creating the collection can
// change its path.
std::string DefaultCollectionPath() {
    const VariantPtr reply = Call(kServicePath, "org.freedesktop.Secret.Service", "ReadAlias",
                                  g_variant_new("(s)", "default"));
    const gchar* path = nullptr;
    // The & borrows the text from the reply, so it is copied into the returned string before the
    // reply is released.
    g_variant_get(reply.get(), "(&o)", &path);
    return path;
}

// A child gets only the environment it is handed, so the bus address and the XDG directories have
// to be passed on for secret-tool to reach the same session.
std::vector<std::string> SessionEnvironment() {
    std::vector<std::string> environment = BaseEnvironment();
    for (std::string& entry :
         InheritedEnvironment({"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_DATA_HOME",
                               "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})) {
        environment.push_back(std::move(entry));
    }
    return environment;
}

}  // namespace

void LockDefaultCollection() {
    const std::string collection = DefaultCollectionPath();
    // Points into collection, which has to stay alive until the argument has been built.
    const gchar* objects[] = {collection.c_str()};
    Call(kServicePath, "org.freedesktop.Secret.Service", "Lock",
         g_variant_new("(@ao)", g_variant_new_objv(objects, 1)));
}

namespace {

constexpr const char* kGnomeKeyringInterface =
    "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

// The keyring's password as a secret of a plain session. The standard interface would ask a
// prompter, which a headless session does not have; gnome-keyring takes the password directly
// over a plain session instead.
GVariant* KeyringPasswordSecret() {
    const char* password = std::getenv("TOLVEX_TEST_KEYRING_PASSWORD");
    if (password == nullptr) throw std::runtime_error("TOLVEX_TEST_KEYRING_PASSWORD is not set");
    const VariantPtr opened = Call(kServicePath, "org.freedesktop.Secret.Service", "OpenSession",
                                   g_variant_new("(sv)", "plain", g_variant_new_string("")));
    const gchar* session = nullptr;
    GVariant* output = nullptr;
    // The v hands over a reference of its own, released on the next line, while session merely
    // points into opened and is valid only as long as that reply lives.
    g_variant_get(opened.get(), "(v&o)", &output, &session);
    g_variant_unref(output);
    // The fields are the session, the parameters, of which a plain session has none, the
    // password's bytes without the terminating zero, and the content type. The result is a
    // floating (oayays), which the callers' @ format takes over.
    return g_variant_new(
        "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1),
        "text/plain");
}

}  // namespace

void UnlockDefaultCollection() {
    Call(kServicePath, kGnomeKeyringInterface, "UnlockWithMasterPassword",
         g_variant_new("(o@(oayays))", DefaultCollectionPath().c_str(), KeyringPasswordSecret()));
}

// Leaves the alias without this collection; CreateDefaultCollection has to run before the other
// helpers can find a default again.
void DeleteDefaultCollection() {
    Call(DefaultCollectionPath().c_str(), "org.freedesktop.Secret.Collection", "Delete", nullptr);
}

void CreateDefaultCollection() {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                          g_variant_new_string("login"));
    // Formatting a{sv} from the builder also uses it up, so it needs no separate clearing.
    const VariantPtr created =
        Call(kServicePath, kGnomeKeyringInterface, "CreateWithMasterPassword",
             g_variant_new("(a{sv}@(oayays))", &properties, KeyringPasswordSecret()));
    const gchar* path = nullptr;
    g_variant_get(created.get(), "(&o)", &path);
    // Without the alias the new collection would not be found as the default by the lock, unlock
    // and delete helpers. The path is borrowed from created, which is still alive here.
    Call(kServicePath, "org.freedesktop.Secret.Service", "SetAlias",
         g_variant_new("(so)", "default", path));
}

std::optional<std::string> SecretToolLookup() {
    const ProcessResult result = RunProcess(
        {"secret-tool", "lookup", "section", "tolvex", "key", "pass", "service", kTestService},
        SessionEnvironment());
    // Any exit status but 0 counts as no entry. That includes a tool that failed for another
    // reason, so nullopt alone does not prove absence.
    if (result.exitCode != 0) return std::nullopt;
    return result.output;
}

int SecretToolEntryCount() {
    const ProcessResult result = RunProcess({"secret-tool", "search", "--all", "section", "tolvex",
                                             "key", "pass", "service", kTestService},
                                            SessionEnvironment());
    int count = 0;
    // Each entry found prints one label line. The leading line break keeps a longer name that ends
    // in "label" from counting, and stepping one character past each match makes the search move
    // on, so two entries give 2.
    for (size_t at = 0; (at = result.output.find("\nlabel = ", at)) != std::string::npos; ++at) {
        ++count;
    }
    return count;
}

// The password travels on standard input and not among the arguments. A failed assertion returns
// from this helper only, so the calling test runs on with the failure recorded.
void SecretToolStore(const std::string& password) {
    const ProcessResult result =
        RunProcess({"secret-tool", "store", "--label=stored by secret-tool", "section", "tolvex",
                    "key", "pass", "service", kTestService},
                   SessionEnvironment(), password);
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

pid_t KeyringDaemonPid() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) throw std::runtime_error(error->message);
    const VariantPtr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", kSecrets), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
    g_object_unref(bus);
    if (!reply) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("GetConnectionUnixProcessID: " + message);
    }
    guint32 pid = 0;
    g_variant_get(reply.get(), "(u)", &pid);
    return static_cast<pid_t>(pid);
}

void RestartKeyringDaemon() {
    const char* password = std::getenv("TOLVEX_TEST_KEYRING_PASSWORD");
    ASSERT_NE(password, nullptr) << "run the tests under scripts/with-keyring";
    // The daemon forks and keeps its standard output: it must not be the pipe read here.
    const ProcessResult started =
        RunProcess({"sh", "-c",
                    "gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null 2>&1"},
                   SessionEnvironment(), password);
    ASSERT_EQ(started.exitCode, 0) << started.output;
    const ProcessResult owned = RunProcess(
        {"gdbus", "wait", "--session", "--timeout", "60", kSecrets}, SessionEnvironment());
    ASSERT_EQ(owned.exitCode, 0) << owned.output;
}

BusWithoutSecretService::BusWithoutSecretService() {
    // No <servicedir>: the system's activation files would start gnome-keyring on demand.
    const std::filesystem::path socket = dir_ / "bus";
    WriteFile(dir_ / "bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:path=" +
                  socket.string() +
                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>\n");
    // Kept in a named variable because argv points into it during the spawn.
    const std::string config = "--config-file=" + (dir_ / "bus.conf").string();
    // With --nofork the daemon stays the process that was spawned, so pid_ is the one the
    // destructor has to stop.
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(config.c_str()),
                    const_cast<char*>("--nofork"), nullptr};
    if (::posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
        throw std::runtime_error("cannot start dbus-daemon");
    }
    // The daemon is ready once its socket exists.
    for (int wait = 0; wait < 500 && !std::filesystem::exists(socket); ++wait) {
        // At most 500 rounds of 10 ms, so a daemon that never comes up costs about five seconds
        // before the check below throws.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!std::filesystem::exists(socket)) throw std::runtime_error("dbus-daemon did not start");
    address_ = "unix:path=" + socket.string();
}

void BusWithoutSecretService::Stall() { ::kill(pid_, SIGSTOP); }

BusWithoutSecretService::~BusWithoutSecretService() {
    if (pid_ > 0) {
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

// The password check comes first and leaves SetUp when it fails, so a run outside the keyring
// script removes nothing. The count is then taken with secret-tool, which confirms the removal
// independently of the store under test.
void KeyringTest::SetUp() {
    ASSERT_NE(std::getenv("TOLVEX_TEST_KEYRING_PASSWORD"), nullptr)
        << "run the tests under scripts/with-keyring";
    store_->Remove();
    ASSERT_EQ(SecretToolEntryCount(), 0);
}

// The collection outlives the test, so one left locked would make the next test fail. googletest
// calls this after a failed test body too.
void KeyringTest::TearDown() {
    if (locked_) UnlockDefaultCollection();
}

void KeyringTest::Lock() {
    LockDefaultCollection();
    // Set only once locking has succeeded; if it throws, TearDown has nothing to undo.
    locked_ = true;
}

}  // namespace tolvex::settings::testing
