#include "ini_file.h"

#include <algorithm>
#include <utility>

#include "ascii_text.h"

namespace tolvex::settings {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// Control characters and blanks: everything up to and including the space character.
bool IsStrippable(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Strip(std::string_view text) {
    while (!text.empty() && IsStrippable(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsStrippable(text.back())) text.remove_suffix(1);
    return text;
}

bool IsComment(std::string_view line) { return line.front() == ';'; }

bool IsSectionHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

std::string Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// Splits at CR LF, a lone CR and a lone LF, and gives the stripped lines that are not empty.
std::vector<std::string_view> NonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = Strip(text.substr(0, end));
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    return lines;
}

// The first entry (not comment, not a line without "=") whose key matches.
template <typename Lines>
auto FindEntry(Lines& lines, std::string_view key) {
    return std::ranges::find_if(lines, [key](const auto& line) {
        return line.value.has_value() && EqualsIgnoringCase(line.text, key);
    });
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    IniFile file;
    for (const std::string_view line : NonEmptyLines(text)) {
        if (IsSectionHeader(line)) {
            file.sections_.push_back({std::string(line.substr(1, line.size() - 2)), {}});
        } else if (file.sections_.empty()) {
            // Only a block that starts with a comment survives above the first section.
            if (!file.preamble_.empty() || IsComment(line)) file.preamble_.emplace_back(line);
        } else if (const size_t equals = line.find('='); !IsComment(line) && equals != line.npos) {
            file.sections_.back().lines.push_back({std::string(Strip(line.substr(0, equals))),
                                                   std::string(Strip(line.substr(equals + 1)))});
        } else {
            file.sections_.back().lines.push_back({std::string(line), std::nullopt});
        }
    }
    return file;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    const auto found = std::ranges::find_if(sections_, [name](const Section& section) {
        return EqualsIgnoringCase(section.name, name);
    });
    return found == sections_.end() ? nullptr : &*found;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::optional<std::string> IniFile::Lookup(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return std::nullopt;
    const auto entry = FindEntry(found->lines, key);
    if (entry == found->lines.end()) return std::nullopt;
    // Strip again: a value that Set gave may have blanks at its ends, unlike a parsed one.
    return Unquote(Strip(*entry->value));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    // A line break would end the entry and let the rest start sections and keys of its own; the
    // value keeps its first line, as a single-line field would.
    value = value.substr(0, value.find_first_of("\r\n"));
    Section* found = FindSection(section);
    if (value.empty()) {
        if (found == nullptr) return;
        const auto entry = FindEntry(found->lines, key);
        if (entry != found->lines.end()) found->lines.erase(entry);
        return;
    }
    if (found == nullptr) found = &sections_.emplace_back(Section{std::string(section), {}});
    const auto entry = FindEntry(found->lines, key);
    if (entry != found->lines.end()) {
        entry->value = std::string(value);
    } else {
        found->lines.push_back({std::string(key), std::string(value)});
    }
}

void IniFile::RemoveAll(std::string_view section, std::string_view key) {
    for (Section& each : sections_) {
        if (!EqualsIgnoringCase(each.name, section)) continue;
        std::erase_if(each.lines, [key](const Line& line) {
            return line.value.has_value() && EqualsIgnoringCase(line.text, key);
        });
    }
}

std::string IniFile::Text() const {
    std::string text;
    const auto appendLine = [&text](std::string_view a, std::string_view b = {},
                                    std::string_view c = {}) {
        text.append(a).append(b).append(c).append(kLineEnd);
    };
    for (const std::string& line : preamble_) appendLine(line);
    for (const Section& section : sections_) {
        if (&section != &sections_.front()) text.append(kLineEnd);
        appendLine("[", section.name, "]");
        for (const Line& line : section.lines) {
            if (line.value) {
                appendLine(line.text, "=", *line.value);
            } else {
                appendLine(line.text);
            }
        }
    }
    return text;
}

}  // namespace tolvex::settings
