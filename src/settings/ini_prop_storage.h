#pragma once

#include <string>
#include <string_view>

#include "file_path.h"

namespace tolvex::settings {

// One section of an INI file, reached one key per access: every read opens and parses the whole
// file and keeps nothing; every write parses it, changes that one key and rewrites the file, so
// two running copies never overwrite each other's other keys.
struct IniPropStorage {
    FilePath IniFileName;
    std::string IniSection;

    // The key's value, or absentValue when the key, its section or the whole file is missing.
    // Never creates or changes the file. Throws SettingsFailure "Unable to open file ...".
    std::string ReadString(std::string_view key, std::string_view absentValue) const;

    // Sets the key (an empty value removes it) and rewrites the file, also when nothing changed;
    // a missing file is created. Throws SettingsFailure "Unable to open file ..." when the file
    // cannot be read, "Unable to create file ..." when it cannot be written or would grow past
    // what a read takes; either way the file keeps its old content.
    void WriteString(std::string_view key, std::string_view value) const;

    // Removes every occurrence of the key from the section, where WriteString with an empty
    // value removes only the first, and rewrites the file like WriteString. Throws the same.
    void RemoveAll(std::string_view key) const;
};

}  // namespace tolvex::settings
