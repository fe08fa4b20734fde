#pragma once

#include <QString>
#include <chrono>
#include <filesystem>
#include <string>

#include "update_client.h"

namespace tolvex::shell {

inline constexpr std::chrono::milliseconds kAutoUpdateInterval{600000};

// What the main window is built from. The program always runs with ProgramSetup(); tests change
// single fields (the executable's directory, the service's port, the clock, the interval).
struct ShellSetup {
    std::filesystem::path executablePath;  // tolvex.ini lies beside it
    update::ExchangeSettings exchange;
    update::LocalClock clock;
    update::TimeStampFormat timeStampFormat;
    std::chrono::milliseconds autoUpdateInterval = kAutoUpdateInterval;
};

// The build settings, the local clock, the user's regional separators and the ten-minute timer.
ShellSetup ProgramSetup(const std::filesystem::path& executablePath);

// ServiceHost, with ":port" only when the build sets a port other than 80.
std::string ServiceAddress();

// "http://" + ServiceAddress() + the page.
QString RegistrationPageUrl();

}  // namespace tolvex::shell
