// The INI reader and writer themselves, without the file layer. A text that is read and written
// back reads the same as before and writes the same again; an edit of one key of section
// "tolvex" gives that key its new value and leaves every other entry as it was.
//
// Input: the INI text, then after a NUL any number of edits, each a byte that picks the key and
// the value up to the next NUL.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ini_file.h"
#include "require.h"

namespace {

using tolvex::settings::IniFile;

constexpr std::string_view kSection = "tolvex";
constexpr std::array<std::string_view, 5> kKeys = {"userdomain", "maindomain", "account", "pass",
                                                   "autoupdate"};

bool IsStrippable(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Strip(std::string_view text) {
    while (!text.empty() && IsStrippable(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsStrippable(text.back())) text.remove_suffix(1);
    return text;
}

// What the reader delivers for a value that was written as given.
std::string AsRead(std::string_view written) {
    std::string_view value = Strip(written);
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Section and key names that may stand in the text: a rough harvest, since the checks compare
// lookups and a name missed here only narrows them.
struct Names {
    std::vector<std::string> sections{std::string(kSection)};
    std::vector<std::string> keys{kKeys.begin(), kKeys.end()};
};

void AddName(std::vector<std::string>& names, std::string_view name) {
    for (const auto& known : names) {
        if (SameName(known, name)) return;
    }
    if (names.size() < 12) names.emplace_back(name);
}

Names Harvest(std::string_view text) {
    Names names;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Strip(text.substr(start, end - start));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            AddName(names.sections, line.substr(1, line.size() - 2));
        } else if (const std::size_t equals = line.find('='); equals != line.npos) {
            AddName(names.keys, Strip(line.substr(0, equals)));
        }
        start = end + 1;
    }
    return names;
}

using Lookups = std::vector<std::optional<std::string>>;

Lookups LookUpAll(const IniFile& file, const Names& names) {
    Lookups values;
    for (const auto& section : names.sections) {
        for (const auto& key : names.keys) values.push_back(file.Lookup(section, key));
    }
    return values;
}

// Writing the text and reading it again keeps every lookup, and the text read back writes the
// same text again. (A value that Set gave with blanks at its ends is written as given and read
// stripped, so the first text may differ from the second.)
void RequireStableRoundTrip(const IniFile& file, const Names& names) {
    const IniFile again = IniFile::Parse(file.Text());
    REQUIRE(LookUpAll(again, names) == LookUpAll(file, names));
    const std::string text = again.Text();
    REQUIRE(IniFile::Parse(text).Text() == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t textEnd = input.find('\0');
    const std::string_view text = input.substr(0, textEnd);
    std::string_view edits =
        textEnd == std::string_view::npos ? std::string_view() : input.substr(textEnd + 1);

    const Names names = Harvest(text);
    IniFile file = IniFile::Parse(text);
    REQUIRE(IniFile::Parse(file.Text()).Text() == file.Text());
    const Lookups before = LookUpAll(file, names);

    // The value that each key of the section has after the edits; nothing when its last edit
    // removed it, so that a later duplicate may show.
    std::array<std::optional<std::string>, kKeys.size()> expected;
    std::array<bool, kKeys.size()> edited{};
    while (!edits.empty()) {
        const std::size_t index = static_cast<unsigned char>(edits[0]) % kKeys.size();
        const std::size_t valueEnd = edits.find('\0', 1);
        // The window's one-line fields hold no line break.
        std::string value;
        for (const char c :
             edits.substr(1, valueEnd == std::string_view::npos ? valueEnd : valueEnd - 1)) {
            if (c != '\r' && c != '\n') value += c;
        }
        edits =
            valueEnd == std::string_view::npos ? std::string_view() : edits.substr(valueEnd + 1);
        file.Set(kSection, kKeys[index], value);
        edited[index] = true;
        expected[index] = value.empty() ? std::nullopt : std::optional(AsRead(value));
    }

    const Lookups after = LookUpAll(file, names);
    std::size_t at = 0;
    for (const auto& section : names.sections) {
        for (const auto& name : names.keys) {
            bool touched = false;
            for (std::size_t k = 0; k < kKeys.size(); ++k) {
                touched = touched ||
                          (edited[k] && SameName(section, kSection) && SameName(name, kKeys[k]));
            }
            if (!touched) REQUIRE(after[at] == before[at]);
            ++at;
        }
    }
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (expected[k]) REQUIRE(file.Lookup(kSection, kKeys[k]) == expected[k]);
    }
    RequireStableRoundTrip(file, names);
    return 0;
}
