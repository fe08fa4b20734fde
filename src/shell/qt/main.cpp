/*
 * Builds the application from a rewritten argument list and returns its result as the exit code.
 */
#include "application.h"
#include "platform_choice.h"
#include "private_memory.h"

int main(int argc, char** argv) {
    tolvex::shell::qt::KeepMemoryPrivate();
    std::vector<char*> arguments = tolvex::shell::qt::WithPlatformChoice(argc, argv);
    // The vector's last entry is not counted.
    int count = static_cast<int>(arguments.size()) - 1;
    tolvex::shell::qt::Application app(count, arguments.data());
    return app.Run();
}
