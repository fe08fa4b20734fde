#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "body_reader.h"
#include "connection.h"
#include "header_reader.h"
#include "reply_parser.h"
#include "update_client.h"

namespace tolvex::update {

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

using SetCookieSink = std::function<void(std::string_view)>;

// The message of a failed step of sending the request or reading the reply: a close, the
// deadline ("Read timed out."), a limit, a malformed reply, else the socket error's.
std::string ExchangeErrorMessage(const boost::system::error_code& error);

// The steps of ReadReply that need no stream.
namespace reply_steps {
// Throws the failure of a header that could not be read: ClosedBeforeReply when nothing of a
// reply had come (nothingReceived) and the stream was closed or reset.
[[noreturn]] void ThrowHeaderFailure(const boost::system::error_code& error,
                                     const std::string& statusLine, bool nothingReceived);
void HandOverSetCookies(const ReplyParser& parser, const SetCookieSink& onSetCookie);
Reply Finish(ReplyParser& parser, const std::string& statusLine);
}  // namespace reply_steps

// Reads the reply to the request just sent, before deadline: skips 100 Continue replies,
// hands the value of every Set-Cookie field of the final reply to onSetCookie before the body
// is read, and reads the body as its framing says. Returns any status; judging it is the
// caller's. Throws ClosedBeforeReply when nothing arrived, and ExchangeFailure for a status
// line without a readable code (its message that line), a close before the reply is complete,
// a stream error, the deadline (over the whole reply, interim replies included), a malformed
// reply or a body above kBodyLimit. After a throw
// the connection is in no state to be reused.
template <class AsyncStream>
Reply ReadReply(BasicConnection<AsyncStream>& connection, Deadline deadline,
                const SetCookieSink& onSetCookie) {
    connection.ExpireAt(deadline);
    std::optional<ReplyParser> parser;
    std::string statusLine;
    bool receivedAny = false;
    do {
        parser.emplace();
        parser->body_limit(kBodyLimit);
        if (auto error = ReadHeader(connection, *parser, statusLine)) {
            const bool nothing = !receivedAny && !parser->got_some() && statusLine.empty() &&
                                 connection.Buffer().size() == 0;
            reply_steps::ThrowHeaderFailure(error, statusLine, nothing);
        }
        receivedAny = true;
    } while (parser->Status() == 100);

    reply_steps::HandOverSetCookies(*parser, onSetCookie);
    if (!parser->is_done()) {
        if (auto error = ReadBody(connection, *parser)) {
            throw ExchangeFailure(ExchangeErrorMessage(error));
        }
    }
    return reply_steps::Finish(*parser, statusLine);
}

}  // namespace tolvex::update
