/*
 * Gathers the build's constants, the clock and the user's locale into the settings the shell
 * starts from, and gives the service's address as text, on which the registration page's URL is
 * built.
 */
#include "shell_setup.h"

#include <QLocale>

#include "build_settings.h"
#include "time_stamp_format.h"

namespace tolvex::shell {

ShellSetup ProgramSetup(const std::filesystem::path& executablePath) {
    ShellSetup setup;
    setup.executablePath = executablePath;
    setup.exchange.serviceHost = build::kServiceHost;
    setup.exchange.port = build::kServicePort;
    setup.clock = LocalNow;
    setup.timeStampFormat = TimeStampFormatOf(QLocale());
    return setup;
}

std::string ServiceAddress() {
    std::string address = build::kServiceHost;
    // An http URL without a port already means 80.
    if (build::kServicePort != 80) address += ':' + std::to_string(build::kServicePort);
    return address;
}

QString RegistrationPageUrl() {
    return QStringLiteral("http://") + QString::fromStdString(ServiceAddress()) +
           QStringLiteral("/register.php");
}

}  // namespace tolvex::shell
