// The reply handling through the real read path: the bytes of one reply reach the header and
// reply readers through a connected socket, as they come from the service, and the service
// closes after them. Whatever the bytes, reading returns a reply or throws ExchangeFailure with
// a message that is not empty and holds no NUL; nothing else escapes, and nothing waits.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "connection.h"
#include "reply_reader.h"
#include "require.h"

namespace {

using namespace tolvex::update;

// Inputs must fit in the socket's buffer: the peer writes all of them before reading starts.
constexpr std::size_t kLargestInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) return -1;
    int ends[2];
    REQUIRE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
    const int bufferSize = 2 * kLargestInput;
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
    REQUIRE(::write(ends[1], data, size) == static_cast<ssize_t>(size));
    ::shutdown(ends[1], SHUT_WR);

    Connection connection;
    connection.Adopt(ends[0]);
    std::size_t cookies = 0;
    try {
        const auto deadline = Connection::Deadline::clock::now() + std::chrono::seconds(5);
        Reply reply = ReadReply(connection, deadline, [&](std::string_view) { ++cookies; });
        REQUIRE(reply.status <= 999);
        REQUIRE(reply.body.size() <= kLargestInput);
        connection.IsStale();
    } catch (const ExchangeFailure& failure) {
        const std::string message = failure.Message();
        REQUIRE(!message.empty() && message.find('\0') == std::string::npos);
    }
    ::close(ends[1]);
    return 0;
}
