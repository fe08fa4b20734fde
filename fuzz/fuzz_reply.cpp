// The reply handling through the real read path: the bytes of one reply reach the header and
// reply readers through Beast's in-memory test stream, as they come from the service, and the
// service closes after them. Whatever the bytes, reading returns a reply or throws
// ExchangeFailure with a message that is not empty and holds no NUL; nothing else escapes,
// and nothing waits.

#include <boost/beast/_experimental/test/stream.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "reply_reader.h"
#include "require.h"

using namespace tolvex::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BasicConnection<boost::beast::test::stream> connection;
    auto& stream = connection.Emplace();
    stream.append(std::string_view(reinterpret_cast<const char*>(data), size));
    stream.close_remote();
    std::size_t cookies = 0;
    try {
        Reply reply = ReadReply(connection, Deadline::max(), [&](std::string_view) { ++cookies; });
        REQUIRE(reply.status <= 999);
        REQUIRE(reply.body.size() <= size);
    } catch (const ExchangeFailure& failure) {
        const std::string message = failure.Message();
        REQUIRE(!message.empty() && message.find('\0') == std::string::npos);
    }
    return 0;
}
