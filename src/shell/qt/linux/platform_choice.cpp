#include "platform_choice.h"

#include <QtGlobal>

namespace tolvex::shell::qt {

std::vector<char*> WithPlatformChoice(int argc, char** argv) {
    static char platformOption[] = "-platform";
    static char platforms[] = "xcb;wayland";
    std::vector<char*> arguments(argv, argv + argc);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !arguments.empty()) {
        arguments.insert(arguments.begin() + 1, {platformOption, platforms});
    }
    arguments.push_back(nullptr);  // argv ends with a null pointer, as main's does
    return arguments;
}

}  // namespace tolvex::shell::qt
