// A gnome-keyring whose unlock prompt is open, on a session bus of the test's own. When the keyring
// goes, a load that waits on the prompt must end soon after, reading the password as unreadable
// (so that the next save leaves it alone), never as a store without an entry. When it stays, the
// wait ends at its bound if the prompt is never answered, and only then.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_store_call.h"
#include "keyring.h"
#include "test_files.h"

namespace tolvex::settings {
namespace {

using namespace std::chrono_literals;

// Long enough for anything the test waits for on a loaded machine, and far below the store's
// own two-minute bound.
constexpr auto kPatience = 20s;
constexpr char kSecrets[] = "org.freedesktop.secrets";

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Connection = std::unique_ptr<GDBusConnection, ObjectUnref>;

Connection Connect(const std::string& address) {
    GError* error = nullptr;
    Connection bus(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    if (!bus) throw std::runtime_error(error->message);
    return bus;
}

// One call; the reply, or null with the error's text in failure.
GVariant* Call(GDBusConnection* bus, const char* destination, const char* path,
               const char* interface, const char* method, GVariant* args,
               std::string* failure = nullptr) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(bus, destination, path, interface, method, args, nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply == nullptr) {
        if (failure != nullptr) *failure = error->message;
        g_error_free(error);
    }
    return reply;
}

bool NameOwned(GDBusConnection* bus, const char* name) {
    GVariant* reply = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name));
    gboolean owned = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned;
}

template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A process of the test's, started with the given environment; its standard input gets input
// and is closed, its standard output goes to a file (and its error beside it).
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const std::string& input, std::filesystem::path output)
        : output_(std::move(output)) {
        int in[2];
        if (::pipe(in) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string errors = output_.string() + ".errors";
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT, 0600);
        std::vector<char*> args, env;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        for (const std::string& entry : environment)
            env.push_back(const_cast<char*>(entry.c_str()));
        env.push_back(nullptr);
        const int spawned =
            ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
        if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) {
            throw std::runtime_error("cannot write to " + argv[0]);
        }
        ::close(in[1]);
    }
    ~Child() {
        Kill();
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Kill() const {
        if (!ended_) ::kill(pid_, SIGKILL);
    }
    // True once the process has ended, within the patience.
    bool Ends() {
        ended_ = WaitUntil([this] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; });
        if (ended_) pid_ = -1;
        return ended_;
    }
    std::string Output() const { return testing::ReadFile(output_); }

  private:
    std::filesystem::path output_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// The desktop's prompter, as a user who has not typed the keyring's password yet: it takes
// every prompt and shows or answers it only when the test says so.
class Prompter {
  public:
    explicit Prompter(const std::string& address) : bus_(Connect(address)) {
        g_dbus_connection_add_filter(bus_.get(), Filter, this, nullptr);
        for (const char* name :
             {"org.gnome.keyring.SystemPrompter", "org.gnome.keyring.PrivatePrompter"}) {
            g_variant_unref(Call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "RequestName",
                                 g_variant_new("(su)", name, 0u)));
        }
    }
    bool PromptBegan() const { return began_; }
    bool PasswordAsked() const { return asked_; }

    // Answers the prompt: "" once it is shown, "no" as a user who dismisses it.
    void Answer(const char* response) {
        std::string failure;
        GVariant* reply =
            Call(bus_.get(), caller_.c_str(), callback_.c_str(),
                 "org.gnome.keyring.internal.Prompter.Callback", "PromptReady",
                 g_variant_new("(s@a{sv}s)", response,
                               g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), ""),
                 &failure);
        if (reply == nullptr) throw std::runtime_error(failure);
        g_variant_unref(reply);
    }

  private:
    // On the connection's own thread: every call to the prompter gets an empty reply; the
    // prompt's caller is kept for the answers.
    static GDBusMessage* Filter(GDBusConnection* bus, GDBusMessage* message, gboolean incoming,
                                gpointer self) {
        if (!incoming ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return message;
        const std::string interface = g_dbus_message_get_interface(message) != nullptr
                                          ? g_dbus_message_get_interface(message)
                                          : "";
        if (interface.find("Prompter") == std::string::npos) return message;
        auto* prompter = static_cast<Prompter*>(self);
        const std::string member = g_dbus_message_get_member(message);
        if (member == "BeginPrompting" || member == "PerformPrompt") {
            const gchar* callback = nullptr;
            g_variant_get_child(g_dbus_message_get_body(message), 0, "&o", &callback);
            prompter->callback_ = callback;
            prompter->caller_ = g_dbus_message_get_sender(message);
            prompter->asked_ = member == "PerformPrompt";
            prompter->began_ = true;
        }
        GDBusMessage* reply = g_dbus_message_new_method_reply(message);
        g_dbus_connection_send_message(bus, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                       nullptr);
        g_object_unref(reply);
        g_object_unref(message);
        return nullptr;
    }

    Connection bus_;
    std::atomic<bool> began_ = false;
    std::atomic<bool> asked_ = false;
    std::string caller_, callback_;
};

class LockedKeyring : public ::testing::Test {
  protected:
    // A keyring of the test's bus that holds the program's password, locked, so that reading it
    // opens the unlock prompt.
    void StartLockedKeyring() {
        ::mkdir((dir_ / "runtime").c_str(), 0700);
        keyring_ =
            std::make_unique<Child>(std::vector<std::string>{"gnome-keyring-daemon", "--foreground",
                                                             "--components=secrets", "--unlock"},
                                    Environment(), "tolvex-tests", dir_ / "keyring.log");
        session_ = Connect(bus_.Address());
        ASSERT_TRUE(WaitUntil([&] { return NameOwned(session_.get(), kSecrets); }))
            << "the keyring did not start: " << keyring_->Output();
        {
            Child save({SETTINGS_PROBE, "save", (dir_ / "tolvex-client").string(), "",
                        "parent.example", "me", "stored", "0"},
                       Environment(), "", dir_ / "save.log");
            ASSERT_TRUE(save.Ends());
            ASSERT_EQ(save.Output(), "");
        }
        // Locked, so that reading the password opens the unlock prompt.
        GVariant* alias =
            Call(session_.get(), kSecrets, "/org/freedesktop/secrets",
                 "org.freedesktop.Secret.Service", "ReadAlias", g_variant_new("(s)", "default"));
        ASSERT_NE(alias, nullptr);
        const gchar* collection = nullptr;
        g_variant_get(alias, "(&o)", &collection);
        const gchar* objects[] = {collection};
        std::string failure;
        GVariant* locked = Call(session_.get(), kSecrets, "/org/freedesktop/secrets",
                                "org.freedesktop.Secret.Service", "Lock",
                                g_variant_new("(@ao)", g_variant_new_objv(objects, 1)), &failure);
        g_variant_unref(alias);
        ASSERT_NE(locked, nullptr) << failure;
        g_variant_unref(locked);
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> environment = {
            "PATH=" + std::string(std::getenv("PATH")),
            "DBUS_SESSION_BUS_ADDRESS=" + bus_.Address(),
            "HOME=" + dir_.Path().string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
        };
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name))
                environment.push_back(name + ("=" + std::string(value)));
        }
        return environment;
    }

    testing::TempDir dir_;
    testing::BusWithoutSecretService bus_;
    std::unique_ptr<Child> keyring_;
    Connection session_;
};

enum class Departure {
    Killed,    // the keyring dies, and no one holds the Secret Service's name
    Replaced,  // it dies, and another instance that waited for the name takes it at once
};

class KeyringGoneWhilePrompting : public LockedKeyring,
                                  public ::testing::WithParamInterface<Departure> {};

TEST_P(KeyringGoneWhilePrompting, TheLoadEndsWithThePasswordUnread) {
    ASSERT_NO_FATAL_FAILURE(StartLockedKeyring());
    Prompter prompter(bus_.Address());
    Child load({SETTINGS_PROBE, "load", (dir_ / "tolvex-client").string(), "parent.example"},
               Environment(), "", dir_ / "load.log");
    ASSERT_TRUE(WaitUntil([&] { return prompter.PromptBegan(); })) << "no unlock prompt opened";

    const Connection successor = Connect(bus_.Address());
    if (GetParam() == Departure::Replaced) {
        g_variant_unref(Call(successor.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "RequestName",
                             g_variant_new("(su)", kSecrets, 0u)));
    }
    keyring_->Kill();
    ASSERT_TRUE(load.Ends()) << "the load still waits on the prompt of a keyring that is gone";
    EXPECT_EQ(load.Output(),
              "userdomain=\nmaindomain=parent.example\naccount=me\npass=\nautoupdate=0\n"
              "passUnread=1\n")
        << "the password must read as unreadable, not as missing";
}

// A read of the program's password by this process, bounded as the store bounds it, on a
// thread of its own: a wait without end fails the test instead of holding it.
class BoundedRead {
  public:
    BoundedRead(const std::string& busAddress, std::chrono::milliseconds longestWait) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
        // The connection libsecret shares: the test's bus goes before the process does.
        state_->bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        g_dbus_connection_set_exit_on_close(state_->bus.get(), FALSE);
        std::thread([state = state_, longestWait] {
            state->completed =
                CallBounded(
                    [](GCancellable* cancellable) {
                        GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
                        g_hash_table_insert(attributes, const_cast<char*>("section"),
                                            const_cast<char*>("tolvex"));
                        GError* error = nullptr;
                        g_list_free_full(
                            secret_service_search_sync(nullptr, nullptr, attributes, kUnlockAndLoad,
                                                       cancellable, &error),
                            g_object_unref);
                        g_hash_table_unref(attributes);
                        if (error != nullptr) g_error_free(error);
                    },
                    longestWait) == CallEnd::Returned;
            state->ended = true;
        }).detach();
    }
    // True once the read has ended within the patience.
    bool Ends() const {
        return WaitUntil([this] { return state_->ended.load(); });
    }
    // True when the read returned, false when its wait was given up.
    bool Completed() const { return state_->completed; }

  private:
    static constexpr auto kUnlockAndLoad = static_cast<SecretSearchFlags>(
        SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    struct State {
        std::atomic<bool> ended = false;
        std::atomic<bool> completed = false;
        Connection bus;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The keyring stays, and its unlock prompt is never answered: the call would never end. At the
// bound it is cancelled, and given up unless it notices at once, so that either way it ends.
TEST_F(LockedKeyring, AServiceThatNeverAnswersIsGivenUpAtTheBound) {
    ASSERT_NO_FATAL_FAILURE(StartLockedKeyring());
    const Prompter prompter(bus_.Address());
    const BoundedRead read(bus_.Address(), 1s);
    EXPECT_TRUE(read.Ends()) << "the read waits past its bound on a prompt never answered";
}

// Unlocking the keyring takes the user as long as it takes: a prompt answered well after a few
// seconds still ends the call, not its bound.
TEST_F(LockedKeyring, APromptAnsweredLateEndsTheCall) {
    ASSERT_NO_FATAL_FAILURE(StartLockedKeyring());
    Prompter prompter(bus_.Address());
    const BoundedRead read(bus_.Address(), kLongestStoreWait);
    ASSERT_TRUE(WaitUntil([&] { return prompter.PromptBegan(); })) << "no unlock prompt opened";
    prompter.Answer("");
    ASSERT_TRUE(WaitUntil([&] { return prompter.PasswordAsked(); })) << "no password asked";
    std::this_thread::sleep_for(6s);
    prompter.Answer("no");
    ASSERT_TRUE(read.Ends());
    EXPECT_TRUE(read.Completed()) << "the wait was given up before the user answered";
}

INSTANTIATE_TEST_SUITE_P(Departures, KeyringGoneWhilePrompting,
                         ::testing::Values(Departure::Killed, Departure::Replaced),
                         [](const auto& info) {
                             return info.param == Departure::Killed ? "Killed" : "Replaced";
                         });

}  // namespace
}  // namespace tolvex::settings
