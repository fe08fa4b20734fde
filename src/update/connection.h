#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::update {

// The one TCP connection to the service, with the bytes read from it but not yet parsed.
// Every operation blocks the calling thread until it completes or its deadline passes.
class Connection {
  public:
    using Deadline = std::chrono::steady_clock::time_point;

    bool IsOpen() const { return stream_.has_value(); }

    // True when the open connection can no longer carry a request: the service has closed or
    // reset it, or has sent bytes nobody asked for. Never blocks, never throws.
    bool IsStale();

    // Resolves host to IPv4 addresses and connects to port, both within timeout. Throws
    // ExchangeFailure with the socket error message, or the connect time-out message, also when
    // resolving alone outlasts the bound.
    void Open(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout);

    // Takes over a stream socket that is connected already, of any address family, in place of
    // Open: the fuzz targets feed replies through a socket pair, which needs no port per input.
    // Throws boost::system::system_error when the socket cannot be registered.
    void Adopt(int connectedSocket);

    // Drops the connection and any unread bytes. Never throws.
    void Close();

    // Writes every byte before deadline. Returns the error, or success; never throws.
    boost::system::error_code Write(std::string_view bytes, Deadline deadline);

    // Appends whatever arrives next to Buffer(), before the stream's current deadline.
    // Returns the error (eof when the service has closed), or success; never throws.
    boost::system::error_code ReadSome();

    boost::beast::tcp_stream& Stream() { return *stream_; }
    boost::beast::flat_buffer& Buffer() { return buffer_; }

    // Starts an asynchronous operation through start(handler) and runs it to completion;
    // returns the error that it completed with.
    template <class Start>
    boost::system::error_code Await(Start start) {
        boost::system::error_code result;
        start([&result](boost::system::error_code error, auto&&...) { result = error; });
        context_.restart();
        context_.run();
        return result;
    }

  private:
    boost::asio::io_context context_;
    std::optional<boost::beast::tcp_stream> stream_;
    boost::beast::flat_buffer buffer_;
};

}  // namespace tolvex::update
