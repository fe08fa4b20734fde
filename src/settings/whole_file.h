#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "file_path.h"

namespace tolvex::settings {

// The whole content of the file at path, or nothing when it does not exist. Throws
// SettingsFailure "Unable to open file " and the quoted path when it exists but cannot be read,
// at once also when it is a FIFO, a socket or a device that would not answer, and when it holds
// more than any settings file could (a device that never ends among them).
std::optional<std::string> ReadWholeFile(const FilePath& path);

// Replaces the content of the file at path, creating it when missing, so that any reader sees
// either the old content or the new one, also after a crash or a kill part-way. A symbolic link
// is written through to its target; an existing file keeps its permission bits (and owner where
// the process may set it). Throws SettingsFailure "Unable to create file " and the quoted path
// when the file is read-only or anything but a regular file, the directory is not writable or
// the write fails; the old content then stays and no other file is left behind.
void ReplaceWholeFile(const FilePath& path, std::string_view content);

}  // namespace tolvex::settings
