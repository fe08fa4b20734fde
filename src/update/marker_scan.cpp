#include "marker_scan.h"

namespace tolvex::update {

namespace {

constexpr std::string_view kMarker = "<meta name=\"repy\" content=";

// Bytes of the UTF-8 character that starts with lead; a stray byte counts as one.
std::size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// A line that holds the marker overwrites code; any other line leaves it.
void ScanLine(std::string_view line, std::string& code) {
    std::size_t marker = line.find(kMarker);
    if (marker == std::string_view::npos) return;
    std::size_t quote = marker + kMarker.size();
    code.clear();
    if (quote >= line.size()) return;
    std::size_t at = quote + CharacterLength(static_cast<unsigned char>(line[quote]));
    if (at >= line.size()) return;
    code = line.substr(at, CharacterLength(static_cast<unsigned char>(line[at])));
}

}  // namespace

std::string ScanResultCode(std::string_view text) {
    std::string code = "2";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        ScanLine(text.substr(start, end == std::string_view::npos ? end : end - start), code);
        if (end == std::string_view::npos) break;
        start = end + 1;
        // CR LF and LF CR end one line; CR CR and LF LF end two.
        if (start < text.size() && (text[start] == '\r' || text[start] == '\n') &&
            text[start] != text[end]) {
            ++start;
        }
    }
    return code;
}

}  // namespace tolvex::update
