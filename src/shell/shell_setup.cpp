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

QString RegistrationPageUrl() {
    QString url = QStringLiteral("http://") + QString::fromUtf8(build::kServiceHost);
    if (build::kServicePort != 80) url += u':' + QString::number(build::kServicePort);
    return url + QStringLiteral("/register.php");
}

}  // namespace tolvex::shell
