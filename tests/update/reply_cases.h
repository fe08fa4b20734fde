#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "update_client.h"

// The reply cases of the exchange: each runs on a real loopback connection and through an
// in-memory stream that splits the reply and fails every step in turn.
namespace tolvex::update::cases {

LocalDateTime FixedTime();
// The success text at FixedTime(). Inline, so that it is made before any test registers the
// cases, in whichever file.
inline const std::string kSuccess = "2026/03/07 09:05 更新成功";
inline constexpr std::size_t kOneMiB = 1024 * 1024;

// The four values the tests send.
UpdateFields Fields();
// The message of the failure a quiet update ends in, or "(no failure)".
std::string FailureOf(UpdateClient& client);

// A page that holds the result code's marker.
std::string Page(char code);
// A 200 reply with a Content-Length, after the given fields (each ended by CR LF).
std::string Ok(std::string_view body, std::string_view fields = "");

// A reply sent whole, after which the service closes, and what the user is shown.
struct ReplyCase {
    const char* name;
    std::string reply;
    OutcomeKind kind;
    std::string text;
    std::string replyText;
    TimeStampFormat format{};
};

// What the service does once its bytes are sent.
enum class Ending {
    Close,  // closes gracefully
    Reset,  // resets the connection
    Hold,   // keeps it open and silent: a reader that wants more waits until its deadline
};

// A reply (or a part of one) that fails the update with message.
struct FailureCase {
    const char* name;
    std::string reply;
    Ending ending;
    std::string message;
    std::size_t pauseAfter = 0;  // on loopback, the bytes from here on come in a later read
};

const std::vector<ReplyCase>& ReplyCases();
const std::vector<FailureCase>& FailureCases();

// Names a case in test listings instead of dumping its bytes.
inline void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace tolvex::update::cases
