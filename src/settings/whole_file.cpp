#include <algorithm>
#include <random>

#include "settings_failure.h"
#include "whole_file_parts.h"

namespace tolvex::settings {
namespace {

// Tied to the modulus in Next: a longer remainder would make the padding count there wrap around.
constexpr std::size_t kRandomDigits = 9;

std::string Quoted(const FilePath& path) { return "\"" + PathText(path) + "\""; }

FilePath TemporaryPrefix(const FilePath& target) {
    return AsciiPath(".") + target.substr(FileNameStart(target)) + AsciiPath(".");
}

bool IsTemporaryOf(const FilePath& target, const FilePath& name) {
    const FilePath prefix = TemporaryPrefix(target);
    return name.size() == prefix.size() + kRandomDigits && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](auto c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void FailToOpen(const FilePath& path) {
    throw SettingsFailure("Unable to open file " + Quoted(path));
}

void FailToCreate(const FilePath& path) {
    throw SettingsFailure("Unable to create file " + Quoted(path));
}

TemporaryNames::Source TemporaryNames::RandomSource() {
    return [engine = std::mt19937_64(std::random_device{}())]() mutable { return engine(); };
}

FilePath TemporaryNames::Next() {
    std::string digits = std::to_string(random_() % 1'000'000'000);
    digits.insert(0, kRandomDigits - digits.size(), '0');
    return target_.substr(0, FileNameStart(target_)) + TemporaryPrefix(target_) + AsciiPath(digits);
}

void RemoveLeftoversBeside(const FilePath& target) {
    const FilePath folder = target.substr(0, FileNameStart(target));
    for (const FilePath& name : NamesIn(folder)) {
        if (IsTemporaryOf(target, name)) RemoveIfAbandoned(folder + name);
    }
}

}  // namespace tolvex::settings
