#include "connection.h"

#include <boost/asio/ip/tcp.hpp>

#include "bounded_resolve.h"
#include "socket_error.h"
#include "update_client.h"
#include "winsock_on_demand.h"

namespace tolvex::update {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

bool Connection::IsStale() {
    if (!IsOpen()) return true;
    if (Buffer().size() != 0) return true;
    auto& socket = Stream().socket();
    boost::system::error_code error;
    socket.non_blocking(true, error);
    if (error) return true;
    char byte;
    socket.receive(asio::buffer(&byte, 1), tcp::socket::message_peek, error);
    boost::system::error_code ignored;
    socket.non_blocking(false, ignored);
    // Only "nothing to read yet" means the service still holds the connection open, idle.
    return error != asio::error::would_block && error != asio::error::try_again;
}

void Connection::Open(const std::string& host, std::uint16_t port,
                      std::chrono::milliseconds timeout) {
    Close();
    StartWinsock();
    // Resolving the name is part of connecting and shares its bound.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    boost::system::error_code error;
    auto endpoints = ResolveWithin(host, port, timeout, error);
    // At the bound the service is as unreachable as after a connect time-out, and "Host not
    // found." would say that the name does not exist, which nobody knows yet.
    if (error == asio::error::timed_out) throw ExchangeFailure(ConnectTimeoutMessage());
    if (error) throw ExchangeFailure(SocketErrorMessage(error));

    auto& stream = Emplace();
    ExpireAt(deadline);
    error = Await([&](auto handler) { stream.async_connect(endpoints, std::move(handler)); });
    if (error) {
        Close();
        throw ExchangeFailure(error == beast::error::timeout ? ConnectTimeoutMessage()
                                                             : SocketErrorMessage(error));
    }
}

}  // namespace tolvex::update
