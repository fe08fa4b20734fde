// The marker scan against a plain reading of its rule, line by line and character by character:
// both give the same result code for any text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "marker_scan.h"
#include "require.h"

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// CR, LF, CR LF and LF CR end one line; CR CR and LF LF end two; a last line without a break
// counts.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!IsBreak(text[at])) {
            ++at;
            continue;
        }
        lines.push_back(text.substr(start, at - start));
        const bool pair = at + 1 < text.size() && IsBreak(text[at + 1]) && text[at + 1] != text[at];
        at += pair ? 2 : 1;
        start = at;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The line's characters, each the bytes its UTF-8 lead byte announces, cut at the line's end; a
// stray byte is a character of its own.
std::vector<std::string_view> Characters(std::string_view line) {
    std::vector<std::string_view> characters;
    while (!line.empty()) {
        const auto lead = static_cast<unsigned char>(line[0]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        characters.push_back(line.substr(0, length));
        line.remove_prefix(std::min(length, line.size()));
    }
    return characters;
}

std::string ReferenceScan(std::string_view text) {
    constexpr std::string_view kMarker = "<meta name=\"repy\" content=";
    std::string code = "2";
    for (const std::string_view line : Lines(text)) {
        const std::size_t marker = line.find(kMarker);
        if (marker == std::string_view::npos) continue;
        // The marker is ASCII, so its bytes are its characters.
        const auto after = Characters(line.substr(marker + kMarker.size()));
        code = after.size() >= 2 ? std::string(after[1]) : std::string();
    }
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    REQUIRE(tolvex::update::ScanResultCode(text) == ReferenceScan(text));
    return 0;
}
