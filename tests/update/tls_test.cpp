// What only TLS has: the name sent and checked, the certificate's faults, a handshake that
// fails, and a service that drops a kept connection without the alert. The exchange's other
// rules over TLS are update_client_test's, built over TLS too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "reply_cases.h"
#include "scripted_http_server.h"
#include "tls_failure.h"
#include "tls_server_side.h"
#include "update_client.h"

namespace tolvex::update {
namespace {

using namespace std::chrono_literals;
using testsupport::ConnectionScript;
using testsupport::ScriptedHttpServer;
using testsupport::TestAuthorityServer;
using namespace cases;

ExchangeSettings Settings(const std::string& host, const ScriptedHttpServer& server,
                          std::chrono::milliseconds connectTimeout = 5s) {
    return {host, server.Port(), connectTimeout, 5s, true};
}

ConnectionScript Answer() { return ConnectionScript().ReadRequest().Send(Ok(Page('0'))); }

TEST(TlsTest, SendsTheNameAndChecksTheCertificateForIt) {
    ScriptedHttpServer server(TestAuthorityServer("localhost.pem"));
    server.AddConnection(Answer());
    UpdateClient client(Settings("localhost", server), FixedTime, {});
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    EXPECT_EQ(server.ServerNames(), std::vector<std::string>{"localhost"});
}

// SNI carries names only; an address is checked against the certificate's addresses.
TEST(TlsTest, AnAddressIsCheckedAsAnAddressAndNotSent) {
    ScriptedHttpServer server(TestAuthorityServer("localhost.pem"));
    server.AddConnection(Answer());
    UpdateClient client(Settings("127.0.0.1", server), FixedTime, {});
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    EXPECT_EQ(server.ServerNames(), std::vector<std::string>{""});
}

struct CertificateCase {
    const char* name;
    const char* certificate;
    TlsFailure failure;
};

void PrintTo(const CertificateCase& c, std::ostream* out) { *out << c.name; }

class CertificateTest : public ::testing::TestWithParam<CertificateCase> {};

// The request must not leave before the certificate is known good: the server sees none.
TEST_P(CertificateTest, FailsBeforeAnyRequest) {
    ScriptedHttpServer server(TestAuthorityServer(GetParam().certificate));
    server.AddConnection(Answer());
    UpdateClient client(Settings("localhost", server), FixedTime, {});
    EXPECT_EQ(FailureOf(client), TlsFailureMessage(GetParam().failure, "localhost"));
    EXPECT_TRUE(server.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CertificateTest,
    ::testing::Values(
        CertificateCase{"OtherName", "other-name.pem", TlsFailure::OtherName},
        CertificateCase{"NoTrustedAuthority", "untrusted.pem", TlsFailure::UntrustedAuthority},
        CertificateCase{"Expired", "expired.pem", TlsFailure::Expired},
        CertificateCase{"NotYetValid", "not-yet-valid.pem", TlsFailure::NotYetValid},
        CertificateCase{"ForClientsOnly", "client-only.pem", TlsFailure::OtherCertificateFault}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TlsFailureMessage, OnePerCause) {
    const std::pair<TlsFailure, std::string> kTexts[] = {
        {TlsFailure::UntrustedAuthority,
         "The service's certificate is not from an authority this computer trusts."},
        {TlsFailure::OtherName,
         "The service's certificate is for another name than service.example."},
        {TlsFailure::Expired, "The service's certificate has expired."},
        {TlsFailure::NotYetValid,
         "The service's certificate is not valid yet: check this computer's date and time."},
        {TlsFailure::OtherCertificateFault,
         "The service's certificate is not valid for a secure connection."},
        {TlsFailure::Refused, "The service refused or broke off the secure connection."},
        {TlsFailure::PlainHttp, "The service answered without encryption on its secure port."},
    };
    for (const auto& [failure, text] : kTexts) {
        EXPECT_EQ(TlsFailureMessage(failure, "service.example"), text);
    }
}

// A peer that speaks no TLS, as the service's side of a handshake.
struct HandshakeCase {
    const char* name;
    ConnectionScript peer;
    std::string message;
};

void PrintTo(const HandshakeCase& c, std::ostream* out) { *out << c.name; }

class HandshakeTest : public ::testing::TestWithParam<HandshakeCase> {};

TEST_P(HandshakeTest, Fails) {
    ScriptedHttpServer server;
    server.AddConnection(GetParam().peer);
    UpdateClient client(Settings("localhost", server, 300ms), FixedTime, {});
    EXPECT_EQ(FailureOf(client), GetParam().message);
}

const std::string kRefused = TlsFailureMessage(TlsFailure::Refused, "localhost");

INSTANTIATE_TEST_SUITE_P(
    Peers, HandshakeTest,
    ::testing::Values(
        HandshakeCase{"PlainHttpReply",
                      ConnectionScript()
                          .Send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
                          .Close(),
                      TlsFailureMessage(TlsFailure::PlainHttp, "localhost")},
        // A fatal handshake_failure alert.
        HandshakeCase{"Alert", ConnectionScript().Send("\x15\x03\x03\x00\x02\x02\x28").Close(),
                      kRefused},
        HandshakeCase{"Closed", ConnectionScript().Close(), kRefused},
        HandshakeCase{"Reset", ConnectionScript().Reset(), kRefused},
        // The handshake is part of connecting and shares its bound.
        HandshakeCase{"Silent", ConnectionScript(),
                      "Socket Error # 10060\r\nConnection timed out."}),
    [](const auto& info) { return std::string(info.param.name); });

// Many services drop an idle connection without close_notify: still the stale case, so the
// next update goes on a new connection, and a request met by such a close goes once more.
TEST(TlsTest, ClosedWithoutTheAlertIsStale) {
    ScriptedHttpServer server(TestAuthorityServer("localhost.pem"));
    server.AddConnection(Answer().CloseWithoutAlert());
    server.AddConnection(Answer().ReadRequest().CloseWithoutAlert());
    server.AddConnection(Answer());
    UpdateClient client(Settings("localhost", server), FixedTime, {});
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    server.WaitUntilScriptsDone();
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    EXPECT_EQ(server.ConnectionCount(), 3);
    EXPECT_EQ(server.Requests().size(), 4u);
}

}  // namespace
}  // namespace tolvex::update
