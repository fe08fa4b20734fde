#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "file_path.h"
#include "secret_store.h"
#include "update_client.h"

namespace tolvex::shell {

inline constexpr std::chrono::milliseconds kAutoUpdateInterval{600000};

// Everything the main window takes from outside. The program runs with ProgramSetup(); tests
// replace single fields (the executable's directory, the secret store, the service's port, the
// clock, the interval).
struct ShellSetup {
    settings::FilePath executablePath;  // tolvex.ini lies beside it
    std::unique_ptr<settings::SecretStore> secretStore;
    // The list item and initial text of cb_maindomain, MenuItem1's caption, the end of the
    // link's caption, and the value of an absent maindomain key.
    std::string parentDomain;
    // Where updates go; the registration page lies on the same host and port.
    update::ExchangeSettings exchange;
    update::LocalClock clock;
    update::TimeStampFormat timeStampFormat;
    std::chrono::milliseconds autoUpdateInterval = kAutoUpdateInterval;
};

// The build settings, the platform's secret store and the ten-minute timer, with what only the
// front end knows: the local clock and the user's regional separators.
ShellSetup ProgramSetup(const settings::FilePath& executablePath, update::LocalClock clock,
                        update::TimeStampFormat timeStampFormat);

// The password entry of the service that this build talks to: each service has one of its own,
// named by ProgramSecretService().
std::unique_ptr<settings::SecretStore> ProgramSecretStore();
// The host and port that this build's requests go to, as the update's Host field names them, so
// that builds for two ports of one host never share, and overwrite, one password.
std::string ProgramSecretService();

// "http://" ("https://" with TLS), the service's host (with ":port" off the scheme's own port,
// as in the update's Host field), then "/register.php".
std::string RegistrationPageUrl(const update::ExchangeSettings& exchange);

}  // namespace tolvex::shell
