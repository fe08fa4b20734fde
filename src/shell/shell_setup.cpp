#include "shell_setup.h"

#include "build_settings.h"
#include "request_writer.h"

namespace tolvex::shell {

ShellSetup ProgramSetup(const settings::FilePath& executablePath, update::LocalClock clock,
                        update::TimeStampFormat timeStampFormat) {
    ShellSetup setup;
    setup.executablePath = executablePath;
    setup.secretStore = ProgramSecretStore();
    setup.parentDomain = build::kParentDomain;
    setup.exchange.serviceHost = build::kServiceHost;
    setup.exchange.port = build::kServicePort;
    setup.exchange.tls = build::kServiceTls;
    setup.clock = std::move(clock);
    setup.timeStampFormat = std::move(timeStampFormat);
    return setup;
}

std::unique_ptr<settings::SecretStore> ProgramSecretStore() {
    return settings::MakePlatformSecretStore(ProgramSecretService());
}

std::string ProgramSecretService() {
    return update::HostFieldValue(build::kServiceHost, build::kServicePort, build::kServiceTls);
}

std::string RegistrationPageUrl(const update::ExchangeSettings& exchange) {
    return (exchange.tls ? "https://" : "http://") +
           update::HostFieldValue(exchange.serviceHost, exchange.port, exchange.tls) +
           "/register.php";
}

}  // namespace tolvex::shell
