#include "connection.h"

#include "bounded_resolve.h"
#include "socket_error.h"
#include "update_client.h"
#include "winsock_on_demand.h"

namespace tolvex::update {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

bool IsStaleSocket(tcp::socket& socket) {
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

tcp::resolver::results_type ResolveBefore(const std::string& host, std::uint16_t port,
                                          Deadline deadline, std::stop_token abort) {
    // The first socket work of a connection, plain or TLS.
    StartWinsock();
    // Resolving the name is part of connecting and shares its bound.
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    boost::system::error_code error;
    auto endpoints = ResolveWithin(host, port, timeout, error, std::move(abort));
    // At the bound the service is as unreachable as after a connect time-out, and "Host not
    // found." would say that the name does not exist, which nobody knows yet.
    if (error == asio::error::timed_out) throw ExchangeFailure(ConnectTimeoutMessage());
    if (error) throw ExchangeFailure(SocketErrorMessage(error));
    return endpoints;
}

void ThrowConnectFailure(const boost::system::error_code& error) {
    throw ExchangeFailure(error == beast::error::timeout ? ConnectTimeoutMessage()
                                                         : SocketErrorMessage(error));
}

void Connection::Open(const std::string& host, std::uint16_t port,
                      std::chrono::milliseconds timeout) {
    ConnectNewStream(*this, host, port, std::chrono::steady_clock::now() + timeout);
}

}  // namespace tolvex::update
