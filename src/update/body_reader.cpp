#include "body_reader.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

namespace tolvex::update {

namespace http = boost::beast::http;

std::optional<BodyAssembly::error_code> BodyAssembly::Take(boost::beast::flat_buffer& raw) {
    while (!parser_.is_done() && raw.size() != 0 && budget_ != 0) {
        // Beast waits for a chunk-size line or the trailer to be whole, holding every byte of
        // it: it never sees more than the budget, so that such a line cannot grow without end.
        const std::size_t offered = std::min(raw.size(), budget_);
        error_code error;
        const std::size_t used =
            parser_.put(boost::asio::buffer(raw.data().data(), offered), error);
        raw.consume(used);
        budget_ -= used;
        if (error == http::error::need_more) break;
        if (error) return error;
        if (used == 0) break;
    }
    if (parser_.is_done()) return error_code{};
    if (raw.size() > budget_) return http::error::body_limit;
    return std::nullopt;
}

BodyAssembly::error_code BodyAssembly::Closed(const boost::beast::flat_buffer&) {
    error_code error;
    parser_.put_eof(error);
    return error;
}

}  // namespace tolvex::update
