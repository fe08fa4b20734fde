#include "socket_error.h"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>

namespace tolvex::update {
namespace {

namespace e = boost::asio::error;

// Name resolution, unreachable networks and routes cannot be caused on loopback alone, so
// these rows check the mapping itself; refusals, resets and time-outs also run for real.
TEST(SocketErrorTest, WindowsNumbersOnEveryPlatform) {
    struct Row {
        boost::system::error_code error;
        const char* message;
    };
    const Row rows[] = {
        {e::host_not_found, "Socket Error # 11001\r\nHost not found."},
        {e::connection_refused, "Socket Error # 10061\r\nConnection refused."},
        {e::timed_out, "Socket Error # 10060\r\nConnection timed out."},
        {e::connection_reset, "Socket Error # 10054\r\nConnection reset by peer."},
        {e::broken_pipe, "Socket Error # 10054\r\nConnection reset by peer."},
        {e::connection_aborted, "Socket Error # 10053\r\nSoftware caused connection abort."},
        {e::network_unreachable, "Socket Error # 10051\r\nNetwork is unreachable."},
        {e::network_down, "Socket Error # 10050\r\nNetwork is down."},
        {e::host_unreachable, "Socket Error # 10065\r\nNo route to host."},
    };
    for (const Row& row : rows) EXPECT_EQ(SocketErrorMessage(row.error), row.message);
    EXPECT_EQ(ConnectTimeoutMessage(), "Socket Error # 10060\r\nConnection timed out.");
}

#ifdef _WIN32
// Asio gives Windows' own numbers there; one that the table leaves out keeps the system's text,
// in English whatever the user's language.
TEST(SocketErrorTest, OtherErrorsKeepTheForm) {
    const std::string message = SocketErrorMessage({WSAEINVAL, boost::system::system_category()});
    // Windows itself and Wine word it differently.
    EXPECT_TRUE(message == "Socket Error # 10022\r\nAn invalid argument was supplied." ||
                message == "Socket Error # 10022\r\nInvalid argument.")
        << message;
}
#else
TEST(SocketErrorTest, OtherErrorsKeepTheForm) {
    boost::system::error_code error(EPROTO, boost::system::system_category());
    EXPECT_EQ(SocketErrorMessage(error),
              "Socket Error # " + std::to_string(EPROTO) + "\r\n" + "Protocol error.");
}
#endif

}  // namespace
}  // namespace tolvex::update
