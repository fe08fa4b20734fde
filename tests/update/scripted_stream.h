#pragma once

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/beast/_experimental/test/fail_count.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "reply_cases.h"

namespace tolvex::update::cases {

// The client's end of a connection to a service that sends one reply, held in memory by Beast's
// test stream: no thread, port or clock. The reply arrives in reads of at most readSize bytes,
// and the first read that reaches byte splitAt stops there. Once the reply is read, the service
// closes, resets, or holds the connection silent, where a reader that wants more meets its
// deadline at once. failures counts every read and write and fails the one it was made for;
// operations counts them too, and outlives the stream.
class ScriptedStream {
  public:
    using executor_type = boost::beast::test::stream::executor_type;

    static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    struct Reads {
        std::size_t splitAt = kWhole;
        std::size_t readSize = kWhole;
    };

    ScriptedStream(boost::asio::io_context& context, boost::beast::test::fail_count& failures,
                   std::size_t& operations, std::string_view reply, Ending ending, Reads reads)
        : failures_(failures),
          operations_(operations),
          stream_(context, failures),
          service_(context),
          size_(reply.size()),
          ending_(ending),
          reads_(reads) {
        stream_.connect(service_);
        stream_.append(reply);
        if (ending == Ending::Close) stream_.close_remote();
    }

    executor_type get_executor() { return stream_.get_executor(); }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        ++operations_;
        const std::size_t consumed = stream_.nread_bytes();
        if (consumed == size_ && ending_ != Ending::Close) {
            boost::beast::error_code error;
            if (!failures_.fail(error)) {
                error = ending_ == Ending::Reset
                            ? make_error_code(boost::asio::error::connection_reset)
                            : make_error_code(boost::beast::error::timeout);
            }
            boost::asio::post(get_executor(),
                              boost::beast::bind_front_handler(std::forward<Handler>(handler),
                                                               error, std::size_t{0}));
            return;
        }
        const std::size_t limit = consumed < reads_.splitAt ? reads_.splitAt - consumed : kWhole;
        stream_.read_size(std::min(limit, reads_.readSize));
        stream_.async_read_some(buffers, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        ++operations_;
        stream_.async_write_some(buffers, std::forward<Handler>(handler));
    }

    void close() { stream_.close(); }

  private:
    boost::beast::test::fail_count& failures_;
    std::size_t& operations_;
    boost::beast::test::stream stream_;
    boost::beast::test::stream service_;
    std::size_t size_;
    Ending ending_;
    Reads reads_;
};

}  // namespace tolvex::update::cases
