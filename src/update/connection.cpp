#include "connection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "bounded_resolve.h"
#include "socket_error.h"
#include "update_client.h"

namespace tolvex::update {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

bool Connection::IsStale() {
    if (!stream_) return true;
    if (buffer_.size() != 0) return true;
    auto& socket = stream_->socket();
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
    // Resolving the name is part of connecting and shares its bound.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    boost::system::error_code error;
    auto endpoints = ResolveWithin(host, port, timeout, error);
    // At the bound the service is as unreachable as after a connect time-out, and "Host not
    // found." would say that the name does not exist, which nobody knows yet.
    if (error == asio::error::timed_out) throw ExchangeFailure(ConnectTimeoutMessage());
    if (error) throw ExchangeFailure(SocketErrorMessage(error));

    stream_.emplace(context_);
    stream_->expires_at(deadline);
    error = Await([&](auto handler) { stream_->async_connect(endpoints, std::move(handler)); });
    if (error) {
        Close();
        throw ExchangeFailure(error == beast::error::timeout ? ConnectTimeoutMessage()
                                                             : SocketErrorMessage(error));
    }
}

void Connection::Adopt(int connectedSocket) {
    Close();
    stream_.emplace(context_);
    stream_->socket().assign(tcp::v4(), connectedSocket);
}

void Connection::Close() {
    if (stream_) {
        boost::system::error_code ignored;
        stream_->socket().close(ignored);
        stream_.reset();
    }
    buffer_.clear();
}

boost::system::error_code Connection::Write(std::string_view bytes, Deadline deadline) {
    stream_->expires_at(deadline);
    return Await([&](auto handler) {
        asio::async_write(*stream_, asio::buffer(bytes.data(), bytes.size()), std::move(handler));
    });
}

boost::system::error_code Connection::ReadSome() {
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t received = 0;
    auto error = Await([&](auto handler) {
        stream_->async_read_some(buffer_.prepare(kChunk),
                                 [&received, handler = std::move(handler)](
                                     boost::system::error_code e, std::size_t size) mutable {
                                     received = size;
                                     handler(e);
                                 });
    });
    buffer_.commit(received);
    return error;
}

}  // namespace tolvex::update
