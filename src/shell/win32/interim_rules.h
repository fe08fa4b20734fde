#pragma once

#include <string>

// The decisions every front end shares. Kept here until the shared layer exists.
namespace tolvex::shell {

inline constexpr char kApplicationTitle[] = "Tolvex Client";
inline constexpr char kWarningTitle[] = "錯誤";
inline constexpr char kTrayHint[] = "Tolvex Client";
inline constexpr int kKilledExitCode = 3;

inline std::string FailureDialogText(std::string message) {
    if (message.empty() || message.back() != '.') message += '.';
    return message + "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the " +
           "program.";
}

inline std::string RegistrationPageUrl(const std::string& host, unsigned port) {
    std::string url = "http://" + host;
    if (port != 80) url += ":" + std::to_string(port);
    return url + "/register.php";
}

}  // namespace tolvex::shell

#include <chrono>
#include <filesystem>
#include <memory>

#include "secret_store.h"
#include "update_client.h"

namespace tolvex::shell {

inline constexpr std::chrono::milliseconds kAutoUpdateInterval{600000};

// What the main window is built from.
struct ShellSetup {
    std::filesystem::path executablePath;  // tolvex.ini lies beside it
    update::ExchangeSettings exchange;
    update::LocalClock clock;
    update::TimeStampFormat timeStampFormat;
    std::unique_ptr<settings::SecretStore> secretStore;
    std::string parentDomain;
    std::chrono::milliseconds autoUpdateInterval = kAutoUpdateInterval;
};

}  // namespace tolvex::shell
