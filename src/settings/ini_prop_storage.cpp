#include "ini_prop_storage.h"

#include "ini_file.h"
#include "whole_file.h"
#include "whole_file_parts.h"

namespace tolvex::settings {
namespace {

// Parses the file (a missing one counts as empty), applies change and writes the whole content
// back, unless it has grown past what a read takes.
template <typename Change>
void Edit(const FilePath& path, Change change) {
    IniFile file = IniFile::Parse(ReadWholeFile(path).value_or(""));
    change(file);
    const std::string text = file.Text();
    if (text.size() > kMaxSettingsFileSize) FailToCreate(path);
    ReplaceWholeFile(path, text);
}

}  // namespace

std::string IniPropStorage::ReadString(std::string_view key, std::string_view absentValue) const {
    const std::optional<std::string> text = ReadWholeFile(IniFileName);
    if (!text) return std::string(absentValue);
    return IniFile::Parse(*text).Lookup(IniSection, key).value_or(std::string(absentValue));
}

void IniPropStorage::WriteString(std::string_view key, std::string_view value) const {
    Edit(IniFileName, [&](IniFile& file) { file.Set(IniSection, key, value); });
}

void IniPropStorage::RemoveAll(std::string_view key) const {
    Edit(IniFileName, [&](IniFile& file) { file.RemoveAll(IniSection, key); });
}

}  // namespace tolvex::settings
