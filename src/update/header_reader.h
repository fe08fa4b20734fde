#pragma once

#include <string>

#include "connection.h"
#include "reply_parser.h"

namespace tolvex::update {

// Many Set-Cookie fields must fit, yet a service must not make us buffer without end. The
// limit counts the header's bytes as received, from the status line to the empty line.
inline constexpr std::uint32_t kHeaderLimit = 1024 * 1024;

// Reads one reply header (status line and fields, up to the empty line) from the connection
// into parser, within the stream's current deadline. A line may end in CR LF or in LF alone;
// Beast sees CR LF either way. The status code is the number after the status line's first
// space, with or without a reason after it and whatever version stands before it; statusLine
// receives that line as it came, without its line end, once it is complete. Returns the error:
// Beast's parse errors, header_limit when the header is longer than kHeaderLimit, end_of_stream
// when the service closed before sending anything, partial_message when it closed in the
// middle, or the socket's error. Bytes after the header stay in the connection's buffer for the
// body. Never throws except std::bad_alloc.
boost::system::error_code ReadHeader(Connection& connection, ReplyParser& parser,
                                     std::string& statusLine);

}  // namespace tolvex::update
