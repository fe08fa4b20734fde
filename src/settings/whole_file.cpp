/*
 * Makes and recognises the names of temporary files beside a target, and words the two file
 * errors. Next and IsTemporaryOf share TemporaryPrefix and kRandomDigits, so a name that one makes
 * is one the other accepts. RemoveLeftoversBeside picks its candidates by that match and leaves
 * the decision to delete to RemoveIfAbandoned.
 */
#include <algorithm>
#include <random>

#include "settings_failure.h"
#include "whole_file_parts.h"

namespace tolvex::settings {
namespace {

namespace fs = std::filesystem;

// Tied to the modulus in Next: a longer remainder would make the padding count there wrap around.
constexpr std::size_t kRandomDigits = 9;

// The path as UTF-8, also on Windows, where string() would give the ANSI code page.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Quoted(const fs::path& path) { return "\"" + Utf8(path) + "\""; }

std::string TemporaryPrefix(const fs::path& target) { return "." + Utf8(target.filename()) + "."; }

bool IsTemporaryOf(const fs::path& target, const fs::path& candidate) {
    const std::string prefix = TemporaryPrefix(target);
    const std::string name = Utf8(candidate.filename());
    // The length test comes first, so the digit scan starts inside the name.
    return name.size() == prefix.size() + kRandomDigits && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void FailToOpen(const fs::path& path) {
    throw SettingsFailure("Unable to open file " + Quoted(path));
}

void FailToCreate(const fs::path& path) {
    throw SettingsFailure("Unable to create file " + Quoted(path));
}

TemporaryNames::Source TemporaryNames::RandomSource() {
    return [engine = std::mt19937_64(std::random_device{}())]() mutable { return engine(); };
}

fs::path TemporaryNames::Next() {
    std::string digits = std::to_string(random_() % 1'000'000'000);
    // Pads to the width IsTemporaryOf demands: 1234 becomes 000001234, giving
    // ".tolvex.ini.000001234" for tolvex.ini.
    digits.insert(0, kRandomDigits - digits.size(), '0');
    fs::path temporary = target_;
    const std::string name = TemporaryPrefix(target_) + digits;
    // Passed as char8_t, so that the path takes the bytes as UTF-8 on Windows too.
    temporary.replace_filename(std::u8string(name.begin(), name.end()));
    return temporary;
}

void RemoveLeftoversBeside(const fs::path& target) {
    std::error_code error;
    // A bare file name has an empty parent path, which cannot be listed.
    const fs::path directory = target.parent_path().empty() ? "." : target.parent_path();
    // The error code overloads end the loop on a directory that cannot be read, where the plain
    // ones would throw after the new content is already in place.
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsTemporaryOf(target, entry->path())) RemoveIfAbandoned(entry->path());
    }
}

}  // namespace tolvex::settings
