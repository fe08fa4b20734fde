#pragma once

#include <string>
#include <vector>

namespace tolvex::settings::testing {

struct ProcessResult {
    int exitCode = -1;   // the exit status, or -1 when the process did not exit normally
    std::string output;  // standard output and standard error, interleaved
};

// Runs argv[0] (searched on PATH) with exactly the given environment ("NAME=value" entries) and
// input on its standard input, and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment,
                         const std::string& input = "");

// The entries of this process's environment whose names are listed, as "NAME=value".
std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& names);

// The variables every child needs: PATH and the sanitizers' options.
std::vector<std::string> BaseEnvironment();

}  // namespace tolvex::settings::testing
