// Decoding through glibc's iconv, where there is one.
#include <iconv.h>

#include <cerrno>

#include "charset_platform.h"

namespace tolvex::update {

std::optional<std::string> DecodeWithPlatform(std::string_view bytes, std::string_view charset) {
    iconv_t converter = iconv_open("UTF-8", std::string(charset).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

    std::string text;
    text.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char output[4096];
    auto convert = [&](char** input, std::size_t* left) {
        char* out = output;
        std::size_t outLeft = sizeof output;
        std::size_t result = iconv(converter, input, left, &out, &outLeft);
        int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        text.append(output, static_cast<std::size_t>(out - output));
        return error;
    };
    while (inLeft > 0) {
        int error = convert(&in, &inLeft);
        if (error == 0 || error == E2BIG) continue;
        // An invalid sequence is marked and passed over; one cut off at the end ends the text.
        text += "\xEF\xBF\xBD";
        if (error == EINVAL) break;
        ++in;
        --inLeft;
    }
    convert(nullptr, nullptr);  // the closing bytes of a stateful charset
    iconv_close(converter);
    return text;
}

}  // namespace tolvex::update
