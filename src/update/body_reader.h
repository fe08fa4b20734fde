#pragma once

#include <cstddef>
#include <optional>

#include "connection.h"
#include "reply_parser.h"

namespace tolvex::update {

// The largest reply body read, as received: its content and, when chunked, the chunk-size
// lines with their extensions and the trailer. A larger one fails instead of exhausting memory.
inline constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;
static_assert(kBodyLimit + 64 * 1024 <= kUnparsedLimit);

// The work of reading a body that needs no stream: feeds the parser the received bytes, at most
// kBodyLimit of them in all.
class BodyAssembly {
  public:
    using error_code = boost::system::error_code;

    // parser has read a header that a body follows.
    explicit BodyAssembly(ReplyParser& parser) : parser_(parser) {}

    // Takes what raw holds of the body, leaving what follows it. Returns success once the body
    // is complete, an error once it has failed, and nothing while it needs more bytes.
    std::optional<error_code> Take(boost::beast::flat_buffer& raw);
    // The result when the service closed: success for a body that the close ends.
    error_code Closed(const boost::beast::flat_buffer& raw);

  private:
    ReplyParser& parser_;
    std::size_t budget_ = kBodyLimit;
};

// Reads the body of the reply whose header parser holds from the connection, within its
// current deadline. Returns the error: Beast's parse errors, body_limit above kBodyLimit,
// partial_message when the service closed before the end, or the stream's error. Never throws
// except std::bad_alloc.
template <class AsyncStream>
boost::system::error_code ReadBody(BasicConnection<AsyncStream>& connection, ReplyParser& parser) {
    BodyAssembly assembly(parser);
    return ReadAssembled(connection, assembly);
}

}  // namespace tolvex::update
