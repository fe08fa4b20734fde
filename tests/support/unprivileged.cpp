/*
 * Acts only when the effective user is root: files then go to uid and gid 65534, and commands run
 * through setpriv under the same ids. For other users, ownership and command stay as they are.
 */
#include "unprivileged.h"

#include <unistd.h>

#include <stdexcept>

namespace tolvex::settings::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool IsRoot() { return ::geteuid() == 0; }

}  // namespace

void GiveToProbeUser(const std::filesystem::path& path) {
    // lchown changes a symbolic link itself, not its target, and nothing below a directory.
    if (IsRoot() && ::lchown(path.c_str(), kNobody, kNogroup) != 0) {
        throw std::runtime_error("cannot chown " + path.string());
    }
}

ProcessResult RunUnprivileged(const std::vector<std::string>& command) {
    std::vector<std::string> argv;
    if (IsRoot()) {
        argv = {"setpriv", "--reuid=" + std::to_string(kNobody),
                "--regid=" + std::to_string(kNogroup), "--clear-groups", "--"};
    }
    argv.insert(argv.end(), command.begin(), command.end());
    return RunProcess(argv, BaseEnvironment());
}

}  // namespace tolvex::settings::testing
