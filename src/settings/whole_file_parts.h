// What the platforms' whole-file readers and writers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tolvex::settings {

// A settings file holds a few hundred bytes; the room above that is for a foreign file kept
// beside ours: 16 MiB of it, and a MiB for the keys that a save adds to it. A longer file (or a
// device that never ends) is refused as unreadable, and a save refuses to write one, so that a
// save never leaves a file that the next start cannot read.
inline constexpr std::size_t kMaxSettingsFileSize = (16u << 20) + (1u << 20);

[[noreturn]] void FailToOpen(const std::filesystem::path& path);
[[noreturn]] void FailToCreate(const std::filesystem::path& path);

// Names for the temporary file that a save writes beside target before it takes target's
// place: "." and target's name, ".", nine random digits. Random, so that two running copies
// never pick the same one.
class TemporaryNames {
  public:
    // Where the digits come from: any number, of which the last nine digits count.
    using Source = std::function<std::uint64_t()>;
    // Numbers from a generator seeded by the system's random device.
    static Source RandomSource();
    explicit TemporaryNames(std::filesystem::path target, Source random = RandomSource())
        : target_(std::move(target)), random_(std::move(random)) {}
    std::filesystem::path Next();

  private:
    std::filesystem::path target_;
    Source random_;
};

// Removes the temporary files of target's name that a save killed part-way left beside it:
// those of that exact naming that no running save holds. Anything else stays, and so does a
// file that cannot be removed.
void RemoveLeftoversBeside(const std::filesystem::path& target);

// Removes path when no process holds it open as a save in progress does; the platform's part.
void RemoveIfAbandoned(const std::filesystem::path& path);

}  // namespace tolvex::settings
