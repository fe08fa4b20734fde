#pragma once

#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <type_traits>
#include <utility>

namespace tolvex::update {

// OpenSSL's TLS over Beast's tcp_stream, for BasicConnection. A close without close_notify
// reads as the end of the stream, as a plain close does: the reply's framing, not the alert,
// decides whether the reply was whole, and a service that drops an idle connection without the
// alert has closed it all the same.
class TlsStream {
  public:
    using next_layer_type = boost::beast::tcp_stream;
    using executor_type = next_layer_type::executor_type;

    TlsStream(boost::asio::io_context& context, boost::asio::ssl::context& tls)
        : stream_(context, tls) {}

    executor_type get_executor() { return stream_.get_executor(); }
    next_layer_type& next_layer() { return stream_.next_layer(); }
    SSL* native_handle() { return stream_.native_handle(); }

    template <class Handler>
    void async_handshake(Handler&& handler) {
        stream_.async_handshake(boost::asio::ssl::stream_base::client,
                                std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        stream_.async_read_some(
            buffers, [handler = std::forward<Handler>(handler)](boost::system::error_code error,
                                                                std::size_t size) mutable {
                if (error == boost::asio::ssl::error::stream_truncated) {
                    error = boost::asio::error::eof;
                }
                handler(error, size);
            });
    }

    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        stream_.async_write_some(buffers, std::forward<Handler>(handler));
    }

  private:
    boost::asio::ssl::stream<next_layer_type> stream_;
};

}  // namespace tolvex::update
