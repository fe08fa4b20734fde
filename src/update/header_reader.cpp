#include "header_reader.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>

namespace tolvex::update {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

// Moves the complete lines among the first budget bytes of raw into lines, each ended by CR LF
// even where the service ended it by LF alone, as RFC 9112 section 2.2 lets a recipient accept,
// and takes their length off budget. Stops after the empty line that ends the header and
// returns true once it has been moved. The first searched bytes of raw are known to hold no line
// feed, and afterwards all that is left of it, so that a long line that comes in many reads is
// searched once.
bool TakeHeaderLines(boost::beast::flat_buffer& raw, std::size_t& budget, std::string& lines,
                     std::size_t& searched) {
    std::string_view bytes(static_cast<const char*>(raw.data().data()),
                           std::min(raw.size(), budget));
    std::size_t taken = 0;
    bool ended = false;
    while (!ended) {
        std::size_t lineFeed = bytes.find('\n', std::max(taken, searched));
        if (lineFeed == std::string_view::npos) {
            searched = bytes.size();
            break;
        }
        searched = 0;
        std::string_view line = bytes.substr(taken, lineFeed - taken);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.append(line).append("\r\n");
        ended = line.empty();
        taken = lineFeed + 1;
    }
    raw.consume(taken);
    budget -= taken;
    searched -= std::min(searched, taken);
    return ended;
}

// Beast reads only "HTTP/d.d SP ddd SP reason", while the code is simply the number after the
// first space: a line with such a code is given to Beast in that form. HTTP/1.0 and HTTP/1.1
// are kept, as the version decides whether the connection stays open; any other reads as 1.1.
std::string ParseableStatusLine(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::string(line);
    const std::string_view version = line.substr(0, space);
    const std::string_view rest = line.substr(space + 1);
    const std::string_view code = rest.substr(0, rest.find(' '));
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), isDigit)) {
        return std::string(line);
    }
    const bool knownVersion = version == "HTTP/1.0" || version == "HTTP/1.1";
    const std::string_view reason = rest.size() > 3 ? rest.substr(4) : std::string_view();
    std::string parseable(knownVersion ? version : "HTTP/1.1");
    parseable.append(" ").append(code).append(" ").append(reason);
    return parseable;
}

}  // namespace

HeaderAssembly::HeaderAssembly(ReplyParser& parser, std::string& statusLine)
    : parser_(parser), statusLine_(statusLine) {
    statusLine_.clear();
    // Beast sees the lines with CR LF ends and a rewritten status line, which may make them
    // longer than they came; the limit that counts is budget_, on the bytes as received.
    parser_.header_limit(2 * kHeaderLimit);
}

std::optional<error_code> HeaderAssembly::Take(boost::beast::flat_buffer& raw) {
    ended_ = ended_ || TakeHeaderLines(raw, budget_, unparsed_, searched_);
    if (!statusLineTaken_ && !unparsed_.empty()) {
        // The first complete line is the status line.
        const std::size_t end = unparsed_.find("\r\n");
        statusLine_ = unparsed_.substr(0, end);
        unparsed_.replace(0, end, ParseableStatusLine(statusLine_));
        statusLineTaken_ = true;
    }
    const char* next = raw.size() != 0 ? static_cast<const char*>(raw.data().data()) : nullptr;
    const bool lookingAhead = !ended_ && next != nullptr && StartsAField(*next);
    if (lookingAhead) unparsed_.push_back(*next);
    std::size_t offered = ended_ || lookingAhead ? unparsed_.size() : WholeFieldsEnd();
    while (offered != 0) {
        error_code error;
        const std::size_t used = parser_.put(asio::buffer(unparsed_.data(), offered), error);
        unparsed_.erase(0, used);
        offered -= used;
        if (error == http::error::need_more) break;
        if (error) return error;
        if (parser_.is_header_done()) return error_code{};
        if (used == 0) break;
    }
    if (lookingAhead) unparsed_.pop_back();
    // The whole header is here and Beast still wants more: the status line is too short.
    if (ended_) return http::error::bad_version;
    if (raw.size() >= budget_) return http::error::header_limit;
    return std::nullopt;
}

bool HeaderAssembly::StartsAField(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

std::size_t HeaderAssembly::WholeFieldsEnd() const {
    if (unparsed_.empty()) return 0;
    // unparsed_ begins at a line's start; a line that begins with a space or a tab continues
    // the one before it. The status line never continues, and Beast takes it whole.
    const std::size_t firstFieldAt = parser_.got_some() ? 0 : unparsed_.find("\r\n") + 2;
    for (std::size_t lineEnd = unparsed_.size(); lineEnd > firstFieldAt;) {
        const std::size_t lineStart = unparsed_.rfind("\r\n", lineEnd - 3);
        const std::size_t at = lineStart == std::string::npos ? 0 : lineStart + 2;
        if (at < firstFieldAt) break;
        if (StartsAField(unparsed_[at])) return at + 1;
        lineEnd = at;
    }
    return parser_.got_some() ? 0 : std::min(firstFieldAt, unparsed_.size());
}

error_code HeaderAssembly::Closed(const boost::beast::flat_buffer& raw) const {
    const bool nothing = !parser_.got_some() && unparsed_.empty() && raw.size() == 0;
    return nothing ? http::error::end_of_stream : http::error::partial_message;
}

}  // namespace tolvex::update
