#include "reply_reader.h"

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <optional>

#include "charset.h"
#include "header_reader.h"
#include "socket_error.h"

namespace tolvex::update {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;

namespace {

bool IsClosed(const error_code& error) {
    return error == http::error::end_of_stream || error == http::error::partial_message ||
           error == asio::error::eof;
}

bool IsStartLineError(const error_code& error) {
    return error == http::error::bad_version || error == http::error::bad_status ||
           error == http::error::bad_reason;
}

// A status line's bytes as text: kept when they are UTF-8 already, else read as ISO-8859-1, so
// that the message is always valid UTF-8. A NUL becomes U+FFFD, because the message is also read
// as a C string (what()), which a NUL would cut short or leave empty.
std::string StatusLineText(std::string_view bytes) {
    std::string asUtf8 = DecodeToUtf8(bytes, "UTF-8");
    std::string text = asUtf8 == bytes ? std::move(asUtf8) : DecodeToUtf8(bytes, "");
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    for (std::size_t at = text.find('\0'); at != std::string::npos;
         at = text.find('\0', at + kReplacement.size())) {
        text.replace(at, 1, kReplacement);
    }
    return text;
}

// The message for a status line that Beast rejected: the line as received. An empty line
// would make a message that tells the user nothing, so it says what is wrong instead.
std::string StartLineFailure(std::string_view line) {
    if (line.empty()) return "Malformed reply from the service: empty status line.";
    return StatusLineText(line);
}

}  // namespace

Reply ReadReply(Connection& connection, Connection::Deadline deadline,
                const std::function<void(std::string_view)>& onSetCookie) {
    auto& stream = connection.Stream();
    auto& buffer = connection.Buffer();
    stream.expires_at(deadline);
    bool receivedAny = false;

    std::optional<ReplyParser> parser;
    std::string statusLine;
    while (true) {
        parser.emplace();
        parser->body_limit(kBodyLimit);
        error_code error = ReadHeader(connection, *parser, statusLine);
        if (error) {
            if (IsStartLineError(error)) throw ExchangeFailure(StartLineFailure(statusLine));
            bool nothing =
                !receivedAny && !parser->got_some() && statusLine.empty() && buffer.size() == 0;
            bool lost = IsClosed(error) || error == asio::error::connection_reset;
            if (nothing && lost) throw ClosedBeforeReply(ExchangeErrorMessage(error));
            throw ExchangeFailure(ExchangeErrorMessage(error));
        }
        receivedAny = true;
        if (parser->Status() != 100) break;
    }

    for (const auto& field : parser->Fields()) {
        if (beast::iequals(field.name, "Set-Cookie")) onSetCookie(field.value);
    }

    if (!parser->is_done()) {
        error_code error = connection.Await(
            [&](auto handler) { http::async_read(stream, buffer, *parser, std::move(handler)); });
        if (error) throw ExchangeFailure(ExchangeErrorMessage(error));
    }

    Reply reply;
    reply.status = parser->Status();
    reply.statusLine = StatusLineText(statusLine);
    reply.contentType = std::string(parser->Value("Content-Type"));
    // After an informational reply other than 100 the final one may still be on its way, and
    // would be read as the reply to the next request. Beast's parser reads a "close" token in
    // Proxy-Connection as in Connection.
    reply.keepAlive = reply.status >= 200 && parser->keep_alive();
    reply.body = std::move(parser->Body());
    return reply;
}

std::string ExchangeErrorMessage(const error_code& error) {
    if (IsClosed(error)) return "Connection Closed Gracefully.";
    if (error == beast::error::timeout) return "Read timed out.";
    if (error == http::error::body_limit) return "The reply is larger than 16 MiB.";
    if (error == http::error::header_limit) return "The reply's header is larger than 1 MiB.";
    if (error.category() == make_error_code(http::error::end_of_stream).category()) {
        return "Malformed reply from the service: " + error.message() + ".";
    }
    return SocketErrorMessage(error);
}

}  // namespace tolvex::update
