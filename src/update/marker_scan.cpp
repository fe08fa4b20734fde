#include "marker_scan.h"

#include <algorithm>
#include <functional>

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

// The code after a marker: the character after the one that follows it (the opening quote),
// or empty when the line, which is what follows up to its end, runs out first.
std::string CodeAfter(std::string_view rest) {
    if (rest.empty()) return {};
    const std::size_t at = CharacterLength(static_cast<unsigned char>(rest[0]));
    if (at >= rest.size()) return {};
    return std::string(rest.substr(at, CharacterLength(static_cast<unsigned char>(rest[at]))));
}

// Finds the next CR and the next LF with one memchr each, and looks again only once the scan
// has passed them, so that the whole text is read at most once for each of them.
class LineEnds {
  public:
    explicit LineEnds(std::string_view text) : text_(text) {}

    // The position of the first CR or LF at or after from, or the text's size.
    std::size_t From(std::size_t from) {
        Advance(cr_, '\r', from);
        Advance(lf_, '\n', from);
        return std::min(cr_, lf_);
    }

  private:
    void Advance(std::size_t& next, char c, std::size_t from) {
        if (next >= from && next != kUnknown) return;
        next = text_.find(c, from);
        if (next == std::string_view::npos) next = text_.size();
    }

    static constexpr std::size_t kUnknown = std::string_view::npos;
    std::string_view text_;
    std::size_t cr_ = kUnknown;
    std::size_t lf_ = kUnknown;
};

}  // namespace

std::string ScanResultCode(std::string_view text) {
    // The marker holds no line break, so each occurrence lies within one line, and the text
    // need not be cut into lines: after the first marker of a line, the search goes on from
    // the line's end, where CR, LF and their pairs all count alike.
    static const std::boyer_moore_horspool_searcher searcher(kMarker.begin(), kMarker.end());
    LineEnds lineEnds(text);
    std::string code = "2";
    auto from = text.begin();
    while (true) {
        const auto marker = std::search(from, text.end(), searcher);
        if (marker == text.end()) break;
        const std::size_t rest = static_cast<std::size_t>(marker - text.begin()) + kMarker.size();
        const std::size_t lineEnd = lineEnds.From(rest);
        code = CodeAfter(text.substr(rest, lineEnd - rest));
        from = text.begin() + static_cast<std::ptrdiff_t>(lineEnd);
    }
    return code;
}

}  // namespace tolvex::update
