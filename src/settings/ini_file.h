#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::settings {

// The content of an INI text, kept line by line so that writing it back changes only the key
// that was edited. Section and key names match without regard to ASCII letter case; when one
// occurs twice, the first occurrence is the one read and edited.
class IniFile {
  public:
    // Parses any bytes; never throws and never fails. A leading UTF-8 byte-order mark is skipped.
    static IniFile Parse(std::string_view text);

    // The value of key in the first section named section, stripped and without one pair of
    // surrounding quotes; nothing when the section or the key is absent.
    std::optional<std::string> Lookup(std::string_view section, std::string_view key) const;

    // Sets key in the first section named section to value, in its place, keeping the spelling
    // of the key as written; a new key goes to the end of its section, a new section to the end
    // of the text. An empty value removes the key instead and never creates anything. A value
    // ends at its first CR or LF: no value adds or moves a line.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // Removes every entry of key from every section named section, not only the first; the
    // sections stay, even when they become empty.
    void RemoveAll(std::string_view section, std::string_view key);

    // The content as file text: stripped lines ending in CR LF, one empty line between sections,
    // no byte-order mark.
    std::string Text() const;

  private:
    // A line of a section: an entry when it holds "=", else a comment or a line kept verbatim.
    struct Line {
        std::string text;  // the whole stripped line; for an entry, the stripped key
        std::optional<std::string> value;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::vector<std::string> preamble_;
    std::vector<Section> sections_;
};

}  // namespace tolvex::settings
