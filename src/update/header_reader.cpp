#include "header_reader.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>

namespace tolvex::update {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

// Moves the complete lines at the front of raw into lines, each ended by CR LF even where the
// service ended it by LF alone, as RFC 9112 section 2.2 lets a recipient accept. Stops after
// the empty line that ends the header and returns true once it has been moved.
bool TakeHeaderLines(boost::beast::flat_buffer& raw, std::string& lines) {
    std::string_view bytes(static_cast<const char*>(raw.data().data()), raw.size());
    std::size_t taken = 0;
    bool ended = false;
    while (!ended) {
        std::size_t lineFeed = bytes.find('\n', taken);
        if (lineFeed == std::string_view::npos) break;
        std::string_view line = bytes.substr(taken, lineFeed - taken);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.append(line).append("\r\n");
        ended = line.empty();
        taken = lineFeed + 1;
    }
    raw.consume(taken);
    return ended;
}

}  // namespace

error_code ReadHeader(Connection& connection, ReplyParser& parser, std::string& unparsed) {
    auto& raw = connection.Buffer();
    unparsed.clear();
    parser.header_limit(kHeaderLimit);
    bool ended = false;
    while (true) {
        ended = ended || TakeHeaderLines(raw, unparsed);
        // Beast parses each complete line at once, so a bad status line fails as it arrives.
        while (!unparsed.empty()) {
            error_code error;
            std::size_t used = parser.put(asio::buffer(unparsed), error);
            unparsed.erase(0, used);
            if (error == http::error::need_more) break;
            if (error) return error;
            if (parser.is_header_done()) return {};
            if (used == 0) break;
        }
        // The whole header is here and Beast still wants more: the status line is too short.
        if (ended) return http::error::bad_version;
        if (unparsed.size() + raw.size() >= kHeaderLimit) return http::error::header_limit;
        error_code error = connection.ReadSome();
        if (error == asio::error::eof) {
            bool nothing = !parser.got_some() && unparsed.empty() && raw.size() == 0;
            return nothing ? http::error::end_of_stream : http::error::partial_message;
        }
        if (error) return error;
    }
}

}  // namespace tolvex::update
