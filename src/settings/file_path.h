// Paths as the platform's own file calls take them. Not std::filesystem::path: linked statically,
// its conversions bring the C++ library's whole locale code into the Windows client, which needs
// none of it. A std::filesystem::path converts to a FilePath (its native form).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvex::settings {

#ifdef _WIN32
// UTF-16, for the wide-character calls.
using FilePath = std::wstring;
inline constexpr wchar_t kPathSeparators[] = L"\\/";
#else
using FilePath = std::string;
inline constexpr char kPathSeparators[] = "/";
#endif

// Where the last part of path, its file name, begins: just after the last separator, or at 0.
inline std::size_t FileNameStart(const FilePath& path) {
    const std::size_t last = path.find_last_of(kPathSeparators);
    return last == FilePath::npos ? 0 : last + 1;
}

// An ASCII name as a path.
inline FilePath AsciiPath(std::string_view name) { return FilePath(name.begin(), name.end()); }

// path with its file name replaced by name.
inline FilePath ReplaceFileName(const FilePath& path, std::string_view name) {
    return path.substr(0, FileNameStart(path)) + AsciiPath(name);
}

}  // namespace tolvex::settings
