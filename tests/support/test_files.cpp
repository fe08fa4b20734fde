/*
 * Gives tests a temporary directory that removes itself, and helpers that read, write and list
 * files. Contents pass in binary mode and names as UTF-8, so comparisons do not depend on line
 * endings or code pages.
 */
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <vector>

namespace tolvex::settings::testing {

TempDir::TempDir() {
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                                ("tolvex-settings-" + std::to_string(random()));
        // False means that the directory already exists; it is left alone and another name is
        // drawn.
        if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    // The overloads that take an error_code keep the destructor from throwing.
    std::error_code ignored;
    // A test may have taken the write bit away; give it back so that the tree can go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT_TRUE does not return, so an unreadable file also yields an empty string.
    EXPECT_TRUE(in) << "cannot read " << path;
    std::string content;
    // The last read usually falls short and fails although it delivered bytes, hence the check of
    // gcount: 70000 bytes come as 65536 and then 4464.
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) content.append(buffer, in.gcount());
    return content;
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing here brings a write error into the check; the stream's destructor would swallow it.
    ASSERT_TRUE(out.flush()) << "cannot write " << path;
}

std::string ListDirectory(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // directory_iterator promises no order.
    std::ranges::sort(names);
    std::string listing;
    // Each name is followed by a space, the last one too: "a" and "b" give "a b ", and an empty
    // directory gives an empty string.
    for (const std::string& name : names) listing += name + " ";
    return listing;
}

}  // namespace tolvex::settings::testing
