/*
 * Starts a child with its standard streams on two pipes, feeds it the input, collects its output
 * until the end and then reaps it. The order matters: the input pipe is closed before reading, so
 * the child sees the end of its input, and the output is drained before waiting, so a child with
 * much to say cannot block on a full pipe.
 */
#include "child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tolvex::settings::testing {
namespace {

// The pointers borrow from the strings, which must outlive them. Two strings give three pointers,
// the last one null as the spawn call requires.
std::vector<char*> NullTerminated(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const std::string& input) {
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDERR_FILENO);
    // Runs after the duplications. If the child kept the write end of its own input, it would
    // never see that input end.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    // PATH of this process finds the program; the child gets only the environment given.
    pid_t pid = 0;
    // An empty argv throws here. The temporary pointer arrays live until the call returns.
    const int spawned =
        ::posix_spawnp(&pid, argv.at(0).c_str(), &actions, nullptr, NullTerminated(argv).data(),
                       NullTerminated(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        throw std::runtime_error("cannot start " + argv.at(0));
    }
    // Small inputs only: the pipe buffer holds them without the child reading first.
    [[maybe_unused]] const ssize_t written = ::write(toChild[1], input.data(), input.size());
    ::close(toChild[1]);

    ProcessResult result;
    char buffer[4096];
    // Ends when the last write end is closed, which is why the parent gave up its own copy above.
    for (ssize_t got; (got = ::read(fromChild[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<size_t>(got));
    }
    ::close(fromChild[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& names) {
    std::vector<std::string> environment;
    for (const std::string& name : names) {
        // An unset variable is left out; one set to nothing yields "NAME=".
        if (const char* value = std::getenv(name.c_str()))
            environment.push_back(name + "=" + value);
    }
    return environment;
}

std::vector<std::string> BaseEnvironment() {
    return InheritedEnvironment({"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"});
}

}  // namespace tolvex::settings::testing
