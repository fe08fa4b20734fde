#include "update_client.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "reply_cases.h"
#include "scripted_http_server.h"
#include "test_socket.h"
#include "under_wine.h"
#ifdef TOLVEX_TESTS_OVER_TLS
#include "tls_server_side.h"
#endif

namespace tolvex::update {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testsupport::ConnectionScript;
using testsupport::NativeSocket;
using testsupport::ScriptedHttpServer;
using namespace cases;

// The loopback service's part in a failure case.
ConnectionScript ScriptOf(const FailureCase& c) {
    ConnectionScript script = ConnectionScript().ReadRequest();
    if (c.pauseAfter != 0) {
        script.Send(c.reply.substr(0, c.pauseAfter)).Pause(50ms).Send(c.reply.substr(c.pauseAfter));
    } else if (!c.reply.empty()) {
        script.Send(c.reply);
    }
    if (c.ending == Ending::Close) script.Close();
    if (c.ending == Ending::Reset) script.Reset();
    return script;
}

// Built twice: over plain TCP, and over TLS with a certificate of the test authority, which
// SSL_CERT_FILE makes trusted, so that every rule of the exchange is shown to hold over both.
#ifdef TOLVEX_TESTS_OVER_TLS
constexpr bool kOverTls = true;
const char* const kHost = "localhost";
std::shared_ptr<const testsupport::TlsServerContext> ServerTls() {
    static const auto context = testsupport::TestAuthorityServer("localhost.pem");
    return context;
}
#else
constexpr bool kOverTls = false;
const char* const kHost = "127.0.0.1";
std::shared_ptr<const testsupport::TlsServerContext> ServerTls() { return nullptr; }
#endif

class UpdateClientTest : public ::testing::Test {
  protected:
    ExchangeSettings Settings(std::chrono::milliseconds replyTimeout = 5s) {
        return {kHost, server_.Port(), 5s, replyTimeout, kOverTls};
    }
    UpdateClient MakeClient(ExchangeSettings settings) {
        return UpdateClient(std::move(settings), FixedTime, TimeStampFormat{});
    }
    std::string ExpectedRequest(std::string_view cookie = "") {
        std::string request =
            "GET /do_updateip.php?account=me&pass=secret&userdomain=myhost"
            "&maindomain=tolvex.example HTTP/1.1\r\n"
            "Host: " +
            std::string(kHost) + ":" + std::to_string(server_.Port()) +
            "\r\n"
            "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
            "Accept-Encoding: identity\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
        if (!cookie.empty()) request += "Cookie: " + std::string(cookie) + "\r\n";
        return request + "\r\n";
    }

    ScriptedHttpServer server_{ServerTls()};
};

TEST_F(UpdateClientTest, WritesExactlyTheRequestBytes) {
    server_.AddConnection(ConnectionScript().ReadRequest().Send(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    UpdateFields fields{" ", "", "網", "a&b= c+d"};
    client.RunUpdate(UpdateMode::Interactive, fields);
    ASSERT_EQ(server_.Requests().size(), 1u);
    EXPECT_EQ(server_.Requests()[0],
              "GET /do_updateip.php?account=%E7%B6%B2&pass=a%26b%3D%20c%2Bd&userdomain=%20"
              "&maindomain= HTTP/1.1\r\n"
              "Host: " +
                  std::string(kHost) + ":" + std::to_string(server_.Port()) +
                  "\r\n"
                  "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                  "Accept-Encoding: identity\r\n"
                  "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                  "\r\n");
}

TEST_F(UpdateClientTest, MissingInputSendsNothing) {
    UpdateClient client = MakeClient(Settings());
    UpdateOutcome outcome = client.RunUpdate(UpdateMode::Interactive, {"", "", "", ""});
    EXPECT_EQ(outcome.Kind, OutcomeKind::ShowWarning);
    EXPECT_EQ(outcome.Text, "網域名稱空白");
    EXPECT_FALSE(outcome.ReplyText.has_value());
    // The input is checked before connecting, so the server sees not even an empty connection.
    EXPECT_EQ(server_.ConnectionCount(), 0);
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ReplyTest : public UpdateClientTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, GivesTheOutcome) {
    const ReplyCase& c = GetParam();
    // The close ends the body in rows that have neither a length nor chunks.
    server_.AddConnection(ConnectionScript().ReadRequest().Send(c.reply).Close());
    // Built directly, since MakeClient would ignore the row's separators.
    UpdateClient client(Settings(), FixedTime, c.format);
    UpdateOutcome outcome = client.RunUpdate(UpdateMode::Quiet, Fields());
    EXPECT_EQ(outcome.Kind, c.kind);
    EXPECT_EQ(outcome.Text, c.text);
    // ReplyText is optional, and an absent value differs from an empty string, so the NoContent
    // row requires a reply text that is present but empty.
    EXPECT_EQ(outcome.ReplyText, c.replyText);
}

INSTANTIATE_TEST_SUITE_P(Framings, ReplyTest, ::testing::ValuesIn(cases::ReplyCases()),
                         cases::kCaseName);

class FailureTest : public UpdateClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, FailsWithTheMessage) {
    if (std::string_view(GetParam().name) == "ResetInBody" && testsupport::RunsUnderWine()) {
        GTEST_SKIP() << "Wine reports a reset that follows data as an orderly close; "
                        "Windows itself reports the reset";
    }
    server_.AddConnection(ScriptOf(GetParam()));
    // Only a case that ends in the time-out waits for it; the others get time enough for their
    // 16 MiB on a loaded machine.
    const bool timesOut = GetParam().message == "Read timed out.";
    UpdateClient client = MakeClient(timesOut ? Settings(300ms) : Settings());
    EXPECT_EQ(FailureOf(client), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Replies, FailureTest, ::testing::ValuesIn(cases::FailureCases()),
                         cases::kCaseName);

// Returns the script unfinished, so a caller can append a second request, a pause or a close on
// the same connection.
ConnectionScript Answer(std::string reply) {
    return ConnectionScript().ReadRequest().Send(std::move(reply));
}

// Time itself, which the in-memory stream has not: a reply that keeps coming, too slowly.
TEST_F(UpdateClientTest, TrickleTimesOut) {
    // The pauses of 50 ms are far below the 300 ms limit. A limit that started again with each
    // read would not run out, so the deadline has to cover the reply as a whole.
    server_.AddConnection(ConnectionScript().ReadRequest().Trickle(Ok(Page('0')), 50ms));
    UpdateClient client = MakeClient(Settings(300ms));
    EXPECT_EQ(FailureOf(client), "Read timed out.");
}

// Replies that never end, sent as fast as the client reads them: each ends at a bound, the
// deadline over the whole exchange or the body's limit over every line of a chunked body.
TEST_F(UpdateClientTest, RepliesWithoutEndMeetABound) {
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        std::string start;
        std::string repeated;
        std::chrono::milliseconds replyTimeout;
        std::string message;
    } kCases[] = {
        {"interim replies", "", "HTTP/1.1 100 Continue\r\n\r\n", 300ms, "Read timed out."},
        {"interim replies with fields", "HTTP/1.1 100 Continue\r\n",
         "X-Progress: 1\r\n\r\nHTTP/1.1 100 Continue\r\n", 300ms, "Read timed out."},
        // The limit comes long before the usual deadline.
        {"chunk extension", chunked + "1;ext=", std::string(4096, 'x'), 30s,
         "The reply is larger than 16 MiB."},
        {"trailer", chunked + "1\r\na\r\n0\r\n", "X-Trailer: t\r\n", 30s,
         "The reply is larger than 16 MiB."},
    };
    for (const auto& c : kCases) {
        ScriptedHttpServer server(ServerTls());
        server.AddConnection(
            ConnectionScript().ReadRequest().Send(c.start).SendWithoutEnd(c.repeated));
        UpdateClient client(ExchangeSettings{kHost, server.Port(), 5s, c.replyTimeout, kOverTls},
                            FixedTime, TimeStampFormat{});
        EXPECT_EQ(FailureOf(client), c.message) << c.name;
    }
}

// A program that ends while the service holds its reply back: the abort, from another thread,
// ends the update long before the deadline, and every later one before it connects.
TEST_F(UpdateClientTest, AbortEndsTheUpdateInFlightAndEveryLaterOne) {
    server_.AddConnection(ConnectionScript().ReadRequest());
    UpdateClient client = MakeClient(Settings(600s));
    std::thread aborter([&] {
        server_.WaitForRequests(1);
        client.Abort();
    });
    EXPECT_THROW(client.RunUpdate(UpdateMode::Quiet, Fields()), ExchangeAborted);
    aborter.join();
    EXPECT_THROW(client.RunUpdate(UpdateMode::Interactive, Fields()), ExchangeAborted);
    EXPECT_EQ(server_.ConnectionCount(), 1);
}

TEST_F(UpdateClientTest, RefusedConnection) {
    std::uint16_t port = 0;
    testsupport::CloseSocket(testsupport::BindToLoopback(-1, &port));  // the port refuses
    UpdateClient client = MakeClient({kHost, port, 5s, 5s, kOverTls});
    EXPECT_EQ(FailureOf(client), "Socket Error # 10061\r\nConnection refused.");
}

TEST_F(UpdateClientTest, FailingReplyStoresItsCookieAndKeepsTheConnection) {
    server_.AddConnection(
        Answer("HTTP/1.1 403 Forbidden\r\nSet-Cookie: s=1; Secure\r\nSet-Cookie: sid=abc\r\n"
               "Content-Length: 0\r\n\r\n")
            .ReadRequest()
            .Send(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    EXPECT_EQ(FailureOf(client), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    ASSERT_EQ(server_.Requests().size(), 2u);
    // Over TLS the Secure cookie goes too.
    EXPECT_EQ(server_.Requests()[1], ExpectedRequest(kOverTls ? "s=1; sid=abc" : "sid=abc"));
    EXPECT_EQ(server_.ConnectionCount(), 1);
}

TEST_F(UpdateClientTest, FailureLeavesTheClientUsable) {
    // The reset comes on a new connection, so the request is not repeated and the failure reaches
    // the caller.
    server_.AddConnection(ConnectionScript().ReadRequest().Reset());
    server_.AddConnection(Answer(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    const std::string failure = FailureOf(client);
    // Wine now and then reports a reset with no data before it as an orderly close; either
    // way the connection is gone and the next update must make a new one.
    if (!testsupport::RunsUnderWine() || failure != "Connection Closed Gracefully.") {
        EXPECT_EQ(failure, "Socket Error # 10054\r\nConnection reset by peer.");
    }
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    EXPECT_EQ(server_.ConnectionCount(), 2);
}

// How the first reply and the server's next move decide whether the second update reuses the
// connection.
struct ReuseCase {
    const char* name;
    ConnectionScript first;
    int connections;
    bool waitForServer = false;  // let the first script go on to its end before the second update
    std::string firstFailure{};  // empty: the first update succeeds
};

void PrintTo(const ReuseCase& c, std::ostream* out) { *out << c.name; }

class ReuseTest : public UpdateClientTest, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(ReuseTest, SecondUpdateSucceeds) {
    server_.AddConnection(GetParam().first);
    server_.AddConnection(Answer(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    if (GetParam().firstFailure.empty()) {
        EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    } else {
        EXPECT_EQ(FailureOf(client), GetParam().firstFailure);
    }
    if (GetParam().waitForServer) {
        server_.Proceed();
        server_.WaitUntilScriptsDone();
    }
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    EXPECT_EQ(server_.ConnectionCount(), GetParam().connections);
    for (const auto& request : server_.Requests()) EXPECT_EQ(request, ExpectedRequest());
}

INSTANTIATE_TEST_SUITE_P(
    KeepAlive, ReuseTest,
    ::testing::Values(
        ReuseCase{"KeptAlive", Answer(Ok(Page('0'))).ReadRequest().Send(Ok(Page('0'))), 1},
        // The service asks for a new connection but would answer on this one too.
        ReuseCase{"ConnectionClose",
                  Answer(Ok(Page('0'), "Connection: Close\r\n")).ReadRequest().Send(Ok(Page('0'))),
                  2},
        ReuseCase{
            "ProxyConnectionClose",
            Answer(Ok(Page('0'), "Proxy-Connection: CLOSE\r\n")).ReadRequest().Send(Ok(Page('0'))),
            2},
        ReuseCase{
            "ProxyConnectionCloseInLowerCase",
            Answer(Ok(Page('0'), "proxy-connection: close\r\n")).ReadRequest().Send(Ok(Page('0'))),
            2},
        ReuseCase{"Http10WithoutKeepAlive", Answer("HTTP/1.0 200 OK\r\n\r\n" + Page('0')).Close(),
                  2, true},
        ReuseCase{"ClosedWhileIdle", Answer(Ok(Page('0'))).Close(), 2, true},
        // Only once the reply is read: a reset that overtook it would discard it unread.
        ReuseCase{"ResetWhileIdle", Answer(Ok(Page('0'))).AwaitProceed().Reset(), 2, true},
        ReuseCase{"UnaskedBytesWhileIdle", Answer(Ok(Page('0')) + "HTTP/1.1 200 OK\r\n"), 2, true},
        // A service that times the idle connection out says so before it closes.
        ReuseCase{"RequestTimeoutWhileIdle",
                  Answer(Ok(Page('0')))
                      .Pause(50ms)
                      .Send("HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                            "Content-Length: 0\r\n\r\n")
                      .Close(),
                  2, true},
        // After a failure inside the exchange the connection is in no known state, even when
        // the service keeps it open and would answer.
        ReuseCase{"MalformedReply", Answer("HTTP/1.1 OK\r\n\r\n").ReadRequest().Send(Ok(Page('3'))),
                  2, false, "HTTP/1.1 OK"},
        ReuseCase{"EarlyHintsOnly",
                  Answer("HTTP/1.1 103 Early Hints\r\n\r\n").ReadRequest().Send(Ok(Page('0'))), 2,
                  false, "HTTP/1.1 103 Early Hints"},
        // The service closes after the request reached it, before any reply byte: the request
        // goes once more on a new connection.
        ReuseCase{"ClosedAfterRequest", Answer(Ok(Page('0'))).ReadRequest().Close(), 2},
        ReuseCase{"ResetAfterRequest", Answer(Ok(Page('0'))).ReadRequest().Reset(), 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Once any byte of a reply has come, a close fails the update: the request reached the service.
class NoRetryTest : public UpdateClientTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NoRetryTest, AfterPartOfAReply) {
    server_.AddConnection(Answer(Ok(Page('0'))).ReadRequest().Send(GetParam()).Close());
    server_.AddConnection(Answer(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    // Makes the connection a reused one, the only kind on which a request may be repeated. The
    // partial reply is then the one thing that forbids it.
    client.RunUpdate(UpdateMode::Quiet, Fields());
    EXPECT_EQ(FailureOf(client), "Connection Closed Gracefully.");
    // The second script would have answered with success, so a count of 1 confirms that the client
    // did not try it.
    EXPECT_EQ(server_.ConnectionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(PartialReplies, NoRetryTest,
                         ::testing::Values("HTTP/1.1 2", "HTTP/1.1 100 Continue\r\n\r\n"),
                         [](const auto& info) {
                             // Names follow the order of the values above. A third value would be
                             // called "Continue" too, and GoogleTest rejects duplicate names.
                             return info.index == 0 ? "StatusLine" : "Continue";
                         });

TEST_F(UpdateClientTest, NoRetryOnANewConnection) {
    // The same close as in ClosedAfterRequest, but on a connection that has not yet served a
    // reply, so the failure is reported at once.
    server_.AddConnection(ConnectionScript().ReadRequest().Close());
    server_.AddConnection(Answer(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    EXPECT_EQ(FailureOf(client), "Connection Closed Gracefully.");
    EXPECT_EQ(server_.ConnectionCount(), 1);
}

TEST_F(UpdateClientTest, RetriesOnlyOnce) {
    server_.AddConnection(Answer(Ok(Page('0'))).ReadRequest().Close());
    // The repeat meets a close as well. The third script would succeed, so the failure and the
    // count of 2 show that one repeat is the limit.
    server_.AddConnection(ConnectionScript().ReadRequest().Close());
    server_.AddConnection(Answer(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    client.RunUpdate(UpdateMode::Quiet, Fields());
    EXPECT_EQ(FailureOf(client), "Connection Closed Gracefully.");
    EXPECT_EQ(server_.ConnectionCount(), 2);
}

// A listener whose accept queue is full: the system drops further connection attempts, so
// connecting waits until its bound.
TEST_F(UpdateClientTest, ConnectTimesOut) {
    std::uint16_t port = 0;
    const NativeSocket listener = testsupport::BindToLoopback(0, &port);
    std::vector<NativeSocket> fillers;
    for (int i = 0; i < 4; ++i) fillers.push_back(testsupport::StartConnecting(port));
    UpdateClient client = MakeClient({kHost, port, 200ms, 5s, kOverTls});
    EXPECT_EQ(FailureOf(client), "Socket Error # 10060\r\nConnection timed out.");
    for (NativeSocket filler : fillers) testsupport::CloseSocket(filler);
    testsupport::CloseSocket(listener);
}

}  // namespace
}  // namespace tolvex::update
