#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace tolvex::settings::testing {

// Permission bits do not stop root, and CI runs as root: there a probe runs as "nobody" and
// the files it works on are handed to that user, so that a wrong check fails the test anywhere.
void GiveToProbeUser(const std::filesystem::path& path);

// Runs command (the program, then its arguments) as an unprivileged user, with no session bus.
ProcessResult RunUnprivileged(const std::vector<std::string>& command);

}  // namespace tolvex::settings::testing
