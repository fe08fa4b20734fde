#include "reply_reader.h"

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>

#include "charset.h"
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

namespace reply_steps {

void ThrowHeaderFailure(const error_code& error, const std::string& statusLine,
                        bool nothingReceived) {
    if (IsStartLineError(error)) throw ExchangeFailure(StartLineFailure(statusLine));
    const bool lost = IsClosed(error) || error == asio::error::connection_reset;
    if (nothingReceived && lost) throw ClosedBeforeReply(ExchangeErrorMessage(error));
    throw ExchangeFailure(ExchangeErrorMessage(error));
}

void HandOverSetCookies(const ReplyParser& parser, const SetCookieSink& onSetCookie) {
    for (const auto& field : parser.Fields()) {
        if (beast::iequals(field.name, "Set-Cookie")) onSetCookie(field.value);
    }
}

Reply Finish(ReplyParser& parser, const std::string& statusLine) {
    Reply reply;
    reply.status = parser.Status();
    reply.statusLine = StatusLineText(statusLine);
    reply.contentType = std::string(parser.Value("Content-Type"));
    // After an informational reply other than 100 the final one may still be on its way, and
    // would be read as the reply to the next request. Beast's parser reads a "close" token in
    // Proxy-Connection as in Connection.
    reply.keepAlive = reply.status >= 200 && parser.keep_alive();
    reply.body = std::move(parser.Body());
    return reply;
}

}  // namespace reply_steps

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
