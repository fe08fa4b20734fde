// The setup the program's main window is built from, and the registration page's address.
#include "shell_setup.h"

#include <gtest/gtest.h>

#include "build_settings.h"

namespace tolvex::shell {
namespace {

// A URL leaves the port out when it is the scheme's default, 80 for http and 443 for https, and
// spells out any other.
TEST(RegistrationPageUrl, NamesTheSchemeAndThePortOnlyOffItsOwn) {
    EXPECT_EQ(RegistrationPageUrl({"service.example", 80}), "http://service.example/register.php");
    EXPECT_EQ(RegistrationPageUrl({"127.0.0.1", 18473}), "http://127.0.0.1:18473/register.php");
    // With tls set, 443 is the default and vanishes from the address; the first case above leaves
    // tls out and drops 80 in the same way.
    EXPECT_EQ(RegistrationPageUrl({.serviceHost = "service.example", .port = 443, .tls = true}),
              "https://service.example/register.php");
    EXPECT_EQ(RegistrationPageUrl({.serviceHost = "localhost", .port = 18473, .tls = true}),
              "https://localhost:18473/register.php");
}

TEST(ProgramSetup, TakesTheBuildSettingsAndTheFrontEndsClockAndSeparators) {
    const settings::FilePath executable = settings::AsciiPath("/opt/tolvex/tolvex-client");
    const ShellSetup setup = ProgramSetup(executable,
                                          [] {
                                              // A fixed time whose minute, 7, is checked below to
                                              // show that the setup calls the clock it was handed.
                                              return update::LocalDateTime{2026, 12, 22, 5, 7};
                                          },
                                          {"-", "."});
    EXPECT_EQ(setup.executablePath, executable);
    // Only the store's presence is checked, so the test neither saves nor loads a password.
    EXPECT_NE(setup.secretStore, nullptr);
    EXPECT_EQ(setup.parentDomain, build::kParentDomain);
    EXPECT_EQ(setup.exchange.serviceHost, build::kServiceHost);
    EXPECT_EQ(setup.exchange.port, build::kServicePort);
    EXPECT_EQ(setup.exchange.tls, build::kServiceTls);
    EXPECT_EQ(setup.clock().minute, 7);
    // The two separators differ, so swapping them would fail here.
    EXPECT_EQ(setup.timeStampFormat.dateSeparator, "-");
    EXPECT_EQ(setup.timeStampFormat.timeSeparator, ".");
    EXPECT_EQ(setup.autoUpdateInterval, std::chrono::minutes(10));
}

TEST(ProgramSecretService, NamesTheBuildsHostAndPort) {
    // The host:port form expected below is checked only off the default port: a TLS build on 443
    // skips, one on 8443 goes on.
    if (build::kServicePort == (build::kServiceTls ? 443 : 80)) {
        GTEST_SKIP() << "this build's service is on its scheme's own port";
    }
    EXPECT_EQ(ProgramSecretService(),
              std::string(build::kServiceHost) + ":" + std::to_string(build::kServicePort));
}

}  // namespace
}  // namespace tolvex::shell
