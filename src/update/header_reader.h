#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "connection.h"
#include "reply_parser.h"

namespace tolvex::update {

// Many Set-Cookie fields must fit, yet a service must not make us buffer without end. The
// limit counts the header's bytes as received, from the status line to the empty line.
inline constexpr std::uint32_t kHeaderLimit = 1024 * 1024;

// The work of reading one header that needs no stream: takes the received bytes line by line,
// ends each in CR LF even where the service ended it by LF alone, rewrites the status line into
// the form Beast reads, and feeds the parser. See ReadHeader for what it accepts.
class HeaderAssembly {
  public:
    using error_code = boost::system::error_code;

    // Clears statusLine, which receives the status line once it is complete.
    HeaderAssembly(ReplyParser& parser, std::string& statusLine);

    // Takes the complete lines that raw holds, leaving what follows the header in raw. Returns
    // success once the header is complete, an error once it has failed, and nothing while it
    // needs more bytes.
    std::optional<error_code> Take(boost::beast::flat_buffer& raw);

    // The error when the service closed before the header was complete, with raw holding
    // what was left of it.
    error_code Closed(const boost::beast::flat_buffer& raw) const;

  private:
    // Beast can tell that a field is complete only once it sees the first byte of the next
    // line (a space or a tab there continues the field), and once it has had to wait in the
    // middle of a field it judges nothing more until the whole header is there. So that a
    // reply fails alike however its bytes arrive, Beast is given the status line as soon as it
    // is complete and each field once the next field's first byte is here, with that byte.
    static bool StartsAField(char c);
    // How much of unparsed_ Beast may see when no such byte has arrived after it: up to the
    // first byte of its last field that begins a line.
    std::size_t WholeFieldsEnd() const;

    ReplyParser& parser_;
    std::string& statusLine_;
    std::string unparsed_;
    std::size_t budget_ = kHeaderLimit;
    std::size_t searched_ = 0;  // of the received bytes not yet taken, those without a line feed
    bool ended_ = false;
    bool statusLineTaken_ = false;
};

// Reads one reply header (status line and fields, up to the empty line) from the connection
// into parser, within the connection's current deadline. A line may end in CR LF or in LF
// alone; Beast sees CR LF either way. The status code is the number after the status line's
// first space, with or without a reason after it and whatever version stands before it;
// statusLine receives that line as it came, without its line end, once it is complete. Returns
// the error: Beast's parse errors, header_limit when the header is longer than kHeaderLimit,
// end_of_stream when the service closed before sending anything, partial_message when it
// closed in the middle, or the stream's error. Bytes after the header stay in the connection's
// buffer for the body. Never throws except std::bad_alloc.
template <class AsyncStream>
boost::system::error_code ReadHeader(BasicConnection<AsyncStream>& connection, ReplyParser& parser,
                                     std::string& statusLine) {
    HeaderAssembly assembly(parser, statusLine);
    return ReadAssembled(connection, assembly);
}

}  // namespace tolvex::update
