#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvex::settings::testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The bytes of the file, or fails the current test when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view content);

// The path as UTF-8, also on Windows, where string() would give the ANSI code page.
std::string Utf8(const std::filesystem::path& path);

// Names of the entries of a directory, sorted.
std::string ListDirectory(const std::filesystem::path& path);

}  // namespace tolvex::settings::testing
