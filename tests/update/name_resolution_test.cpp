// Resolving the service's name for real, each case in a network and mount namespace of its own:
// /etc/hosts answers at once, a DNS server that never answers must not hold the update beyond
// the connect bound, and a name that nothing knows fails at once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "private_network.h"
#include "scripted_http_server.h"
#include "update_client.h"

namespace tolvex::update {
namespace {

using namespace std::chrono_literals;
using testsupport::ConnectionScript;
using testsupport::ScriptedHttpServer;

constexpr const char* kService = "service.tolvex.example";

// Looks a name up in /etc/hosts, then asks the silent DNS server, which the resolver would
// wait for five seconds.
const char* const kFilesThenDns = "hosts: files dns\n";
const char* const kSilentDns = "nameserver 127.0.0.1\noptions timeout:5 attempts:1\n";

struct ResolutionCase {
    const char* name;
    testing::NameFiles files;
    std::string outcome;  // the status text, or the failure's message
};

void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << c.name; }

class NameResolution : public ::testing::TestWithParam<ResolutionCase> {};

// Updates against kService, where a scripted server on the namespace's loopback answers.
std::string UpdateOnce() {
    ScriptedHttpServer server;
    const std::string page = "<meta name=\"repy\" content=\"3\">";
    server.AddConnection(ConnectionScript().ReadRequest().Send(
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page));
    UpdateClient client({kService, server.Port(), 300ms, 5s}, [] { return LocalDateTime{}; }, {});
    try {
        return client.RunUpdate(UpdateMode::Quiet, {"host", "tolvex.example", "me", "pw"}).Text;
    } catch (const ExchangeFailure& failure) {
        return failure.Message();
    }
}

TEST_P(NameResolution, EndsWithinTheConnectBound) {
    const testing::IsolatedResult result =
        testing::RunInPrivateNetwork(GetParam().files, UpdateOnce);
    if (result.skipped) GTEST_SKIP() << result.text;
    EXPECT_EQ(result.text, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameResolution,
    ::testing::Values(ResolutionCase{"FromHostsFile",
                                     {std::string("127.0.0.1 ") + kService + "\n", kSilentDns,
                                      kFilesThenDns},
                                     "帳號密碼錯誤"},
                      // The bound is that of connecting, and the name may well exist.
                      ResolutionCase{"DnsServerNeverAnswers",
                                     {"127.0.0.1 localhost\n", kSilentDns, kFilesThenDns},
                                     "Socket Error # 10060\r\nConnection timed out."},
                      ResolutionCase{"UnknownToEveryone",
                                     {"127.0.0.1 localhost\n", kSilentDns, "hosts: files\n"},
                                     "Socket Error # 11001\r\nHost not found."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::update
