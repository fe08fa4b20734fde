#pragma once

#include <algorithm>
#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

namespace tolvex::update {

using Deadline = std::chrono::steady_clock::time_point;

// See BasicConnection::IsStale.
bool IsStaleSocket(boost::asio::ip::tcp::socket& socket);

// The IPv4 addresses of host, resolved before deadline or until abort is requested. Throws
// ExchangeFailure as ConnectNewStream does.
boost::asio::ip::tcp::resolver::results_type ResolveBefore(const std::string& host,
                                                           std::uint16_t port, Deadline deadline,
                                                           std::stop_token abort);

// Throws the failure of connecting: the connect time-out message at the deadline, else the
// socket error's.
[[noreturn]] void ThrowConnectFailure(const boost::system::error_code& error);

// The most bytes a connection holds that no parser has taken: above what any reader of a
// reply lets wait for the rest of a line, with room for a read.
inline constexpr std::size_t kUnparsedLimit = 17 * 1024 * 1024;

// One stream to the service, with the bytes read from it but not yet parsed. AsyncStream is
// Beast's tcp_stream for the service, a TLS stream over one, or an in-memory stream in tests;
// a stream whose lowest layer has a clock of its own (expires_at) gets each deadline, one
// without has none. Every operation blocks the calling thread until it completes or its
// deadline passes. A stream that always has bytes ready completes each read before its clock
// is looked at, so an operation that starts after the deadline fails with
// beast::error::timeout whatever the stream. Abort alone may be called from another thread.
template <class AsyncStream>
class BasicConnection {
  public:
    bool IsOpen() const { return stream_.has_value(); }

    // Makes the stream on this connection's I/O context, in place of any earlier one.
    template <class... Args>
    AsyncStream& Emplace(Args&&... args) {
        Close();
        return stream_.emplace(context_, std::forward<Args>(args)...);
    }

    // Drops the stream and any unread bytes. Never throws.
    void Close() {
        if (stream_) {
            boost::beast::get_lowest_layer(*stream_).close();
            stream_.reset();
        }
        buffer_.clear();
    }

    // Ends the operation in flight at once, and fails it and every later one with
    // boost::asio::error::operation_aborted: for a program that is ending while the calling
    // thread waits on the service. Safe from any thread; never throws.
    void Abort() {
        abort_.request_stop();
        // Run by the thread that waits, inside the operation's wait or at the next one's start.
        boost::asio::post(context_, [this] {
            if (stream_) boost::beast::get_lowest_layer(*stream_).close();
        });
    }
    bool Aborted() const { return abort_.stop_requested(); }
    // Stops a wait outside the stream, such as resolving the service's name, at Abort.
    std::stop_token AbortToken() const { return abort_.get_token(); }

    // The deadline of the operations that follow, until the next call.
    void ExpireAt(Deadline deadline) {
        deadline_ = deadline;
        auto& lowest = boost::beast::get_lowest_layer(*stream_);
        if constexpr (requires { lowest.expires_at(deadline); }) lowest.expires_at(deadline);
    }

    // Writes every byte before deadline. Returns the error, or success; never throws.
    boost::system::error_code Write(std::string_view bytes, Deadline deadline) {
        ExpireAt(deadline);
        return Await([&](auto handler) {
            boost::asio::async_write(*stream_, boost::asio::buffer(bytes.data(), bytes.size()),
                                     std::move(handler));
        });
    }

    // Appends whatever arrives next to Buffer(), before the current deadline. Returns the error
    // (eof when the service has closed), or success; never throws.
    boost::system::error_code ReadSome() {
        constexpr std::size_t kChunk = 64 * 1024;
        const std::size_t room = std::min(kChunk, buffer_.max_size() - buffer_.size());
        std::size_t received = 0;
        auto error = Await([&](auto handler) {
            stream_->async_read_some(buffer_.prepare(room),
                                     [&received, handler = std::move(handler)](
                                         boost::system::error_code e, std::size_t size) mutable {
                                         received = size;
                                         handler(e);
                                     });
        });
        buffer_.commit(received);
        return error;
    }

    // True when the open connection can no longer carry a request: the service has closed or
    // reset it, or has sent bytes nobody asked for. Never blocks, never throws. Only for a
    // stream over a TCP socket.
    bool IsStale() {
        if (!IsOpen() || buffer_.size() != 0) return true;
        return IsStaleSocket(boost::beast::get_lowest_layer(*stream_).socket());
    }

    AsyncStream& Stream() { return *stream_; }
    boost::beast::flat_buffer& Buffer() { return buffer_; }

    // Starts an asynchronous operation through start(handler) and runs it to completion;
    // returns the error that it completed with.
    template <class Start>
    boost::system::error_code Await(Start start) {
        if (Aborted()) return boost::asio::error::operation_aborted;
        if (Deadline::clock::now() >= deadline_) return boost::beast::error::timeout;
        boost::system::error_code result;
        start([&result](boost::system::error_code error, auto&&...) { result = error; });
        context_.restart();
        context_.run();
        return Aborted() ? boost::asio::error::operation_aborted : result;
    }

  private:
    boost::asio::io_context context_;
    std::optional<AsyncStream> stream_;
    // Capped so that its growth by doubling never takes twice what the readers allow.
    boost::beast::flat_buffer buffer_{kUnparsedLimit};
    Deadline deadline_ = Deadline::max();
    std::stop_source abort_;
};

// Reads from connection until assembly has what it needs. assembly.Take(buffer) gets the bytes
// received but not yet taken after every read and returns a result once it has one;
// assembly.Closed(buffer) gives the result when the service closes first. Returns that result,
// or the stream's error.
template <class AsyncStream, class Assembly>
boost::system::error_code ReadAssembled(BasicConnection<AsyncStream>& connection,
                                        Assembly& assembly) {
    while (true) {
        if (auto result = assembly.Take(connection.Buffer())) return *result;
        boost::system::error_code error = connection.ReadSome();
        if (error == boost::asio::error::eof) return assembly.Closed(connection.Buffer());
        if (error) return error;
    }
}

// Resolves host to IPv4 addresses and connects a new stream of connection to port, both before
// deadline; args are the stream's own after the I/O context. Throws ExchangeFailure with the
// socket error message, or the connect time-out message, also when resolving alone outlasts
// the bound.
template <class AsyncStream, class... StreamArgs>
AsyncStream& ConnectNewStream(BasicConnection<AsyncStream>& connection, const std::string& host,
                              std::uint16_t port, Deadline deadline, StreamArgs&&... args) {
    auto endpoints = ResolveBefore(host, port, deadline, connection.AbortToken());
    auto& stream = connection.Emplace(std::forward<StreamArgs>(args)...);
    connection.ExpireAt(deadline);
    auto& tcp = boost::beast::get_lowest_layer(stream);
    auto error =
        connection.Await([&](auto handler) { tcp.async_connect(endpoints, std::move(handler)); });
    if (error) {
        connection.Close();
        ThrowConnectFailure(error);
    }
    // Each request is written at once; over TLS a handshake's last flight and the request
    // follow each other, and Nagle's wait for an acknowledgement would delay the second.
    boost::system::error_code ignored;
    tcp.socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    return stream;
}

// The one plain TCP connection to the service.
class Connection : public BasicConnection<boost::beast::tcp_stream> {
  public:
    // Connects anew (ConnectNewStream) within timeout.
    void Open(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout);
};

}  // namespace tolvex::update
