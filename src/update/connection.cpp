#include "connection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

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
    boost::system::error_code error;
    tcp::resolver resolver(context_);
    // No address_configured flag: on a machine with loopback alone it would hide 127.0.0.1.
    auto endpoints = resolver.resolve(tcp::v4(), host, std::to_string(port),
                                      tcp::resolver::numeric_service, error);
    if (!error && endpoints.empty()) error = asio::error::host_not_found;
    if (error) throw ExchangeFailure(SocketErrorMessage(error));

    stream_.emplace(context_);
    stream_->expires_after(timeout);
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
