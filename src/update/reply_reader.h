#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "connection.h"
#include "update_client.h"

namespace tolvex::update {

// The largest reply body read; a larger one fails instead of exhausting memory.
inline constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;

// One final reply, read whole. statusLine is as received, without its line end, in UTF-8.
struct Reply {
    unsigned status = 0;
    std::string statusLine;
    std::string contentType;
    std::string body;
    bool keepAlive = false;  // the service allows the connection to carry the next request
};

// The connection ended or was reset before the first byte of the reply arrived: on a reused
// connection the service closed it while idle, so the request may be sent again.
class ClosedBeforeReply : public ExchangeFailure {
  public:
    using ExchangeFailure::ExchangeFailure;
};

// Reads the reply to the request just sent, before deadline: skips 100 Continue replies,
// hands the value of every Set-Cookie field of the final reply to onSetCookie before the body
// is read, and reads the body as its framing says. Returns any status; judging it is the
// caller's. Throws ClosedBeforeReply when nothing arrived, and ExchangeFailure for a status
// line without a readable code (its message that line), a close before the reply is complete,
// a socket error, the deadline, a malformed reply or a body above kBodyLimit. After a throw
// the connection is in no state to be reused.
Reply ReadReply(Connection& connection, Connection::Deadline deadline,
                const std::function<void(std::string_view)>& onSetCookie);

// The message of a failed step of sending the request or reading the reply: a close, the
// deadline ("Read timed out."), a limit, a malformed reply, else the socket error's.
std::string ExchangeErrorMessage(const boost::system::error_code& error);

}  // namespace tolvex::update
