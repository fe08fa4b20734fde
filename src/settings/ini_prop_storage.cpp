#include "ini_prop_storage.h"

#include "ini_file.h"
#include "whole_file.h"

namespace tolvex::settings {

std::string IniPropStorage::ReadString(std::string_view key, std::string_view absentValue) const {
    const std::optional<std::string> text = ReadWholeFile(IniFileName);
    if (!text) return std::string(absentValue);
    return IniFile::Parse(*text).Lookup(IniSection, key).value_or(std::string(absentValue));
}

void IniPropStorage::WriteString(std::string_view key, std::string_view value) const {
    IniFile file = IniFile::Parse(ReadWholeFile(IniFileName).value_or(""));
    file.Set(IniSection, key, value);
    ReplaceWholeFile(IniFileName, file.Text());
}

}  // namespace tolvex::settings
