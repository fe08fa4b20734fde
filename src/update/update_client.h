#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tolvex::update {

enum class UpdateMode { Interactive, Quiet };

// The four texts exactly as the main window's fields hold them (UTF-8, never trimmed).
struct UpdateFields {
    std::string userdomain;  // host label
    std::string maindomain;  // parent domain
    std::string account;
    std::string pass;
};

enum class OutcomeKind { ShowWarning, ShowStatus, KeepStatus };

// What the caller is to show. ReplyText (UTF-8) is present after every exchange and absent
// after a missing input; Text is empty with KeepStatus.
struct UpdateOutcome {
    OutcomeKind Kind = OutcomeKind::KeepStatus;
    std::string Text;
    std::optional<std::string> ReplyText;
};

// The network exchange failed; Message() is the text shown to the user.
class ExchangeFailure : public std::runtime_error {
  public:
    explicit ExchangeFailure(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The update was cut short by UpdateClient::Abort: there is nothing of it to show.
class ExchangeAborted : public std::runtime_error {
  public:
    ExchangeAborted() : std::runtime_error("The update was aborted.") {}
};

// Local wall-clock time, as the time stamp of a successful update shows it.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};
using LocalClock = std::function<LocalDateTime()>;

// The user's regional separators, replacing "/" and ":" of "yyyy/mm/dd hh:nn".
struct TimeStampFormat {
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
};

// Where the service is, whether it speaks TLS, and how long to wait for it. On a port other than
// the scheme's own (80, or 443 with TLS) the Host field carries ":port" after serviceHost.
struct ExchangeSettings {
    std::string serviceHost;
    std::uint16_t port = 80;
    std::chrono::milliseconds connectTimeout{15000};  // resolving, connecting, the TLS handshake
    std::chrono::milliseconds replyTimeout{30000};    // from sending the request to the last byte
    bool tls = false;
};

// Holds the exchange's state for the life of the program: the in-memory cookie store and at
// most one kept-alive connection to the service. Not thread-safe; one call at a time.
class UpdateClient {
  public:
    // Opens no connection yet; the first update does. clock gives the time stamp of a success.
    UpdateClient(ExchangeSettings settings, LocalClock clock, TimeStampFormat format);
    ~UpdateClient();
    UpdateClient(const UpdateClient&) = delete;
    UpdateClient& operator=(const UpdateClient&) = delete;

    // Checks the fields, sends at most one GET (two only when a reused connection turns out
    // closed before any byte of the reply) and returns what to show. Throws ExchangeFailure
    // when the exchange fails (a socket error, a status outside 2xx, a close before the reply
    // is complete, a time-out, a malformed or oversized reply); never throws for a missing
    // input, and never for the reply's text. After a failure the client stays usable: the
    // next call opens a new connection when it needs one.
    // After Abort it throws ExchangeAborted instead, whatever the exchange had come to.
    UpdateOutcome RunUpdate(UpdateMode mode, const UpdateFields& fields);

    // Ends the update in flight at once, and every later one before it starts: for a program
    // that is ending. Safe from any thread, also while RunUpdate runs on another; never throws.
    void Abort();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvex::update
