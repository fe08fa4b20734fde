// What the platforms' whole-file readers and writers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "file_path.h"

namespace tolvex::settings {

// A settings file holds a few hundred bytes; the room above that is for a foreign file kept
// beside ours: 16 MiB of it, and a MiB for the keys that a save adds to it. A longer file (or a
// device that never ends) is refused as unreadable, and a save refuses to write one, so that a
// save never leaves a file that the next start cannot read.
inline constexpr std::size_t kMaxSettingsFileSize = (16u << 20) + (1u << 20);

[[noreturn]] void FailToOpen(const FilePath& path);
[[noreturn]] void FailToCreate(const FilePath& path);

// Names for the temporary file that a save writes beside target before it takes target's
// place: "." and target's name, ".", nine random digits. Random, so that two running copies
// never pick the same one.
class TemporaryNames {
  public:
    // Where the digits come from: any number, of which the last nine digits count.
    using Source = std::function<std::uint64_t()>;
    // Numbers from a generator seeded by the system's random device.
    static Source RandomSource();
    explicit TemporaryNames(FilePath target, Source random = RandomSource())
        : target_(std::move(target)), random_(std::move(random)) {}
    FilePath Next();

  private:
    FilePath target_;
    Source random_;
};

// Removes the temporary files of target's name that a save killed part-way left beside it:
// those of that exact naming that no running save holds. Anything else stays, and so does a
// file that cannot be removed.
void RemoveLeftoversBeside(const FilePath& target);

// The platform's parts:
// Removes path when no process holds it open as a save in progress does.
void RemoveIfAbandoned(const FilePath& path);
// The names of the entries of folder (a path ending in a separator, or empty for the current
// folder); none when it cannot be read.
std::vector<FilePath> NamesIn(const FilePath& folder);
// The path as UTF-8, for messages.
std::string PathText(const FilePath& path);

}  // namespace tolvex::settings
