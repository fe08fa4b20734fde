#include "reply_parser.h"

#include <boost/beast/core/string.hpp>

namespace tolvex::update {

std::string_view ReplyParser::Value(std::string_view name) const {
    for (const Field& field : fields_) {
        // The view points into fields_, so it must not outlive the parser.
        if (boost::beast::iequals(field.name, name)) return field.value;
    }
    return {};
}

void ReplyParser::on_response_impl(int code, string_view, int, error_code&) {
    status_ = static_cast<unsigned>(code);
}

void ReplyParser::on_field_impl(boost::beast::http::field, string_view name, string_view value,
                                error_code&) {
    // A trailer's fields come after the body, when nothing reads them any more; kept, the
    // many short ones that the body's limit allows would take many times its size.
    if (is_header_done()) return;
    fields_.push_back({std::string(name), std::string(value)});
}

void ReplyParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) {
    // The base class has refused a length above the body limit before this point.
    if (length) body_.reserve(static_cast<std::size_t>(*length));
}

std::size_t ReplyParser::on_body_impl(string_view body, error_code&) {
    body_.append(body.data(), body.size());
    // Reports the whole piece as consumed, so Beast moves past it.
    return body.size();
}

std::size_t ReplyParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code& error) {
    return on_body_impl(body, error);
}

}  // namespace tolvex::update
