#pragma once

#include <boost/beast/http/basic_parser.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::update {

// Parses one reply and keeps its status code, every header field and the body. Beast's own
// message store holds field values below 64 KiB only and throws std::length_error beyond,
// while a service may send longer ones; here a field is as long as the header allows. Framing,
// keep-alive and the body limit are Beast's, through the base class.
class ReplyParser : public boost::beast::http::basic_parser<false> {
  public:
    struct Field {
        std::string name;  // as received
        std::string value;
    };

    unsigned Status() const { return status_; }
    // The header's fields; a trailer's are not kept.
    const std::vector<Field>& Fields() const { return fields_; }
    // The value of the first field called name (any letter case), or empty when there is none.
    std::string_view Value(std::string_view name) const;
    std::string& Body() { return body_; }

  private:
    using error_code = boost::system::error_code;
    using string_view = boost::beast::string_view;

    void on_request_impl(boost::beast::http::verb, string_view, string_view, int,
                         error_code&) override {}
    void on_response_impl(int code, string_view, int, error_code&) override;
    void on_field_impl(boost::beast::http::field, string_view name, string_view value,
                       error_code&) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) override;
    std::size_t on_body_impl(string_view body, error_code&) override;
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override;
    void on_finish_impl(error_code&) override {}

    unsigned status_ = 0;
    std::vector<Field> fields_;
    std::string body_;
};

}  // namespace tolvex::update
