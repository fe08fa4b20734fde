#include "update_client.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scripted_http_server.h"
#include "test_socket.h"
#include "under_wine.h"

namespace tolvex::update {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testsupport::ConnectionScript;
using testsupport::NativeSocket;
using testsupport::ScriptedHttpServer;

LocalDateTime FixedTime() { return {2026, 3, 7, 9, 5}; }

UpdateFields Fields() { return {"myhost", "tolvex.example", "me", "secret"}; }

std::string Ok(std::string_view body, std::string_view fields = "") {
    return "HTTP/1.1 200 OK\r\n" + std::string(fields) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string Page(char code) {
    return std::string("<html><head>\r\n<meta name=\"repy\" content=\"") + code +
           "\">\r\n</head></html>";
}

// ASCII text as UTF-16 in little-endian order.
std::string Utf16Le(std::string_view ascii) {
    std::string wide;
    for (char c : ascii) wide.append({c, '\0'});
    return wide;
}

// A success reply whose header, from the status line to the empty line, is headerSize bytes.
std::string OkWithHeaderOf(std::size_t headerSize, std::string_view body) {
    const std::string start =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    return start + std::string(headerSize - start.size() - end.size(), 'p') + end +
           std::string(body);
}

constexpr std::size_t kOneMiB = 1024 * 1024;

// The same, with every line ended by LF alone and the padding in many short fields: the header
// that the parser sees, with CR LF ends, is longer than the one received.
std::string OkWithBareLineFeedHeaderOf(std::size_t headerSize, std::string_view body) {
    std::string header = "HTTP/1.1 200 OK\nContent-Length: " + std::to_string(body.size()) + "\n";
    const std::string field = "X-Pad: p\n";
    while (header.size() + field.size() + 1 < headerSize - field.size()) header += field;
    header += "X-End: " + std::string(headerSize - header.size() - 9, 'e') + "\n\n";
    return header + std::string(body);
}

class UpdateClientTest : public ::testing::Test {
  protected:
    ExchangeSettings Settings(std::chrono::milliseconds replyTimeout = 5s) {
        return {"127.0.0.1", server_.Port(), 5s, replyTimeout};
    }
    UpdateClient MakeClient(ExchangeSettings settings) {
        return UpdateClient(std::move(settings), FixedTime, TimeStampFormat{});
    }
    std::string ExpectedRequest(std::string_view cookie = "") {
        std::string request =
            "GET /do_updateip.php?account=me&pass=secret&userdomain=myhost"
            "&maindomain=tolvex.example HTTP/1.1\r\n"
            "Host: 127.0.0.1:" +
            std::to_string(server_.Port()) +
            "\r\n"
            "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
            "Accept-Encoding: identity\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
        if (!cookie.empty()) request += "Cookie: " + std::string(cookie) + "\r\n";
        return request + "\r\n";
    }
    std::string FailureOf(UpdateClient& client) {
        try {
            client.RunUpdate(UpdateMode::Quiet, Fields());
        } catch (const ExchangeFailure& failure) {
            return failure.Message();
        }
        return "(no failure)";
    }

    ScriptedHttpServer server_;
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
              "Host: 127.0.0.1:" +
                  std::to_string(server_.Port()) +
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
    EXPECT_EQ(server_.ConnectionCount(), 0);
}

struct ReplyCase {
    const char* name;
    std::string reply;  // sent after the request, then the connection is closed
    OutcomeKind kind;
    std::string text;
    std::string replyText;
    TimeStampFormat format{};
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class ReplyTest : public UpdateClientTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, GivesTheOutcome) {
    const ReplyCase& c = GetParam();
    server_.AddConnection(ConnectionScript().ReadRequest().Send(c.reply).Close());
    UpdateClient client(Settings(), FixedTime, c.format);
    UpdateOutcome outcome = client.RunUpdate(UpdateMode::Quiet, Fields());
    EXPECT_EQ(outcome.Kind, c.kind);
    EXPECT_EQ(outcome.Text, c.text);
    EXPECT_EQ(outcome.ReplyText, c.replyText);
}

const std::string kSuccess = "2026/03/07 09:05 更新成功";

INSTANTIATE_TEST_SUITE_P(
    Framings, ReplyTest,
    ::testing::Values(
        ReplyCase{"ContentLength", Ok(Page('0')), OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"RegionalSeparators", Ok(Page('0')), OutcomeKind::ShowStatus,
                  "2026-03-07 09.05 更新成功", Page('0'), TimeStampFormat{"-", "."}},
        ReplyCase{"Chunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "5\r\n<meta\r\n15;ext=1\r\n name=\"repy\" content=\r\n3\r\n\"3\"\r\n0\r\n"
                  "Trailer: x\r\n\r\n",
                  OutcomeKind::ShowStatus, "帳號密碼錯誤", "<meta name=\"repy\" content=\"3\""},
        ReplyCase{"CloseDelimited", "HTTP/1.1 200 OK\r\n\r\n" + Page('1'), OutcomeKind::ShowStatus,
                  "網域名稱錯誤", Page('1')},
        ReplyCase{"ContinueThenReply", "HTTP/1.1 100 Continue\r\nX-A: b\r\n\r\n" + Ok(Page('0')),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"LineFeedsAlone",
                  "HTTP/1.1 200 OK\nContent-Length: " + std::to_string(Page('3').size()) +
                      "\r\n\n" + Page('3'),
                  OutcomeKind::ShowStatus, "帳號密碼錯誤", Page('3')},
        ReplyCase{"Status299IsSuccess",
                  "HTTP/1.1 299 Last\r\nContent-Length: " + std::to_string(Page('0').size()) +
                      "\r\n\r\n" + Page('0'),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", OutcomeKind::ShowStatus,
                  "未知錯誤", ""},
        // The code is the number after the first space, whatever surrounds it.
        ReplyCase{"NoReason", "HTTP/1.1 200\r\n\r\n" + Page('3'), OutcomeKind::ShowStatus,
                  "帳號密碼錯誤", Page('3')},
        ReplyCase{"OtherVersionSpelling", "http/1.1 200 OK\r\n\r\n" + Page('3'),
                  OutcomeKind::ShowStatus, "帳號密碼錯誤", Page('3')},
        ReplyCase{"EmptyBody", Ok(""), OutcomeKind::ShowStatus, "未知錯誤", ""},
        ReplyCase{"NoMarker", Ok("<html>hi</html>"), OutcomeKind::ShowStatus, "未知錯誤",
                  "<html>hi</html>"},
        ReplyCase{"UnknownCodeKeepsStatus", Ok(Page('7')), OutcomeKind::KeepStatus, "", Page('7')},
        ReplyCase{"NoCharsetIsLatin1", Ok("caf\xE9 " + Page('0')), OutcomeKind::ShowStatus,
                  kSuccess, "caf\xC3\xA9 " + Page('0')},
        ReplyCase{"Big5", Ok("\xBA\xF4" + Page('0'), "Content-Type: text/html; CHARSET=big5\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"FieldNamesInAnyCase",
                  Ok("\xBA\xF4" + Page('0'), "content-type: text/html; charset=big5\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"Utf16", Ok(Utf16Le(Page('0')), "Content-Type: text/html; charset=UTF-16\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"QuotedCharset",
                  Ok("\xE7\xB6\xB2" + Page('0'), "Content-Type: text/html;charset=\"UTF-8\"\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"InvalidBytesNeverFail",
                  Ok("\xFF\xFE" + Page('0'), "Content-Type: text/html; charset=utf-8\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "\xEF\xBF\xBD\xEF\xBF\xBD" + Page('0')},
        // Only the whole header has a limit, whatever the length of one field.
        ReplyCase{"FieldsAbove64KiB",
                  Ok("\xBA\xF4" + Page('0'), "X-Pad: " + std::string(70000, 'a') +
                                                 "\r\nSet-Cookie: big=" + std::string(70000, 'b') +
                                                 "\r\nContent-Type: text/html; x=" +
                                                 std::string(70000, 'c') + "; charset=big5\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"HeaderOfExactlyOneMiB", OkWithHeaderOf(kOneMiB, Page('0')),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"BareLineFeedHeaderOfOneMiB", OkWithBareLineFeedHeaderOf(kOneMiB, Page('0')),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"UndecodableCharsetIsLatin1",
                  Ok("\xE9" + Page('0'), "Content-Type: text/html; charset=x-no-such\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "\xC3\xA9" + Page('0')}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    ConnectionScript script;
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureTest : public UpdateClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, FailsWithTheMessage) {
    if (std::string_view(GetParam().name) == "ResetInBody" && testsupport::RunsUnderWine()) {
        GTEST_SKIP() << "Wine reports a reset that follows data as an orderly close; "
                        "Windows itself reports the reset";
    }
    server_.AddConnection(GetParam().script);
    UpdateClient client = MakeClient(Settings(300ms));
    EXPECT_EQ(FailureOf(client), GetParam().message);
}

ConnectionScript Answer(std::string reply) {
    return ConnectionScript().ReadRequest().Send(std::move(reply));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FailureTest,
    ::testing::Values(
        FailureCase{
            "RedirectNotFollowed",
            Answer("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"),
            "HTTP/1.1 302 Found"},
        FailureCase{"ServerErrorBodyNotScanned",
                    Answer("HTTP/1.1 500 Internal Server Error\r\nContent-Length: " +
                           std::to_string(Page('0').size()) + "\r\n\r\n" + Page('0')),
                    "HTTP/1.1 500 Internal Server Error"},
        FailureCase{"UnauthorizedNotAnswered",
                    Answer("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\n").Close(),
                    "HTTP/1.0 401 Unauthorized"},
        FailureCase{"ReasonInUtf8",
                    Answer("HTTP/1.1 500 Ori\xC3\xABntatie\r\nContent-Length: 0\r\n\r\n"),
                    "HTTP/1.1 500 Ori\xC3\xABntatie"},
        FailureCase{"ReasonInLatin1",
                    Answer("HTTP/1.1 404 Nicht gef\xFCnden\r\nContent-Length: 0\r\n\r\n"),
                    "HTTP/1.1 404 Nicht gef\xC3\xBCnden"},
        FailureCase{"OtherInformational", Answer("HTTP/1.1 101 Switching Protocols\r\n\r\n"),
                    "HTTP/1.1 101 Switching Protocols"},
        FailureCase{"StatusWithoutCode", Answer("HTTP/1.1 OK\r\n\r\n"), "HTTP/1.1 OK"},
        FailureCase{"StatusWithoutReason", Answer("HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n"),
                    "HTTP/1.1 404"},
        FailureCase{"StatusAsReceived", Answer("HTTP/2 503  Busy now\r\nContent-Length: 0\r\n\r\n"),
                    "HTTP/2 503  Busy now"},
        // A NUL would end the message wherever it is read as a C string.
        FailureCase{"NulInStatusLine",
                    Answer("HTTP/1.1 500 Bad\0Thing\r\nContent-Length: 0\r\n\r\n"s),
                    "HTTP/1.1 500 Bad\xEF\xBF\xBDThing"},
        FailureCase{"NulAsStatusLine", Answer("\0\r\n\r\n"s).Close(), "\xEF\xBF\xBD"},
        FailureCase{"EmptyStatusLine", Answer("\r\nHTTP/1.1 200 OK\r\n\r\n").Close(),
                    "Malformed reply from the service: empty status line."},
        FailureCase{"NoStatusLine", Answer("<html>hello</html>\nmore").Close(),
                    "<html>hello</html>"},
        FailureCase{"ClosedBeforeReply", ConnectionScript().ReadRequest().Close(),
                    "Connection Closed Gracefully."},
        FailureCase{"ClosedInHeader", Answer("HTTP/1.1 200 OK\r\nContent-Le").Close(),
                    "Connection Closed Gracefully."},
        FailureCase{"ClosedInBody",
                    Answer("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nab").Close(),
                    "Connection Closed Gracefully."},
        FailureCase{"ClosedInChunk",
                    Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nab").Close(),
                    "Connection Closed Gracefully."},
        FailureCase{"Reset", ConnectionScript().ReadRequest().Reset(),
                    "Socket Error # 10054\r\nConnection reset by peer."},
        FailureCase{"ResetInBody",
                    Answer("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nab").Reset(),
                    "Socket Error # 10054\r\nConnection reset by peer."},
        FailureCase{"HugeContentLength",
                    Answer("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n"),
                    "The reply is larger than 16 MiB."},
        FailureCase{
            "HugeCloseDelimitedBody",
            Answer("HTTP/1.1 200 OK\r\n\r\n" + std::string(16 * 1024 * 1024 + 1, 'x')).Close(),
            "The reply is larger than 16 MiB."},
        FailureCase{"HugeHeader",
                    Answer("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1024 * 1024, 'x') + "\r\n"),
                    "The reply's header is larger than 1 MiB."},
        // A line still open when the header's budget is used up can only end beyond the limit.
        FailureCase{"OpenLineFillsTheLimit",
                    Answer("HTTP/1.1 200 OK\r\nX-Big: " + std::string(kOneMiB - 24, 'x')),
                    "The reply's header is larger than 1 MiB."},
        // The last byte that makes the header too long arrives in a read of its own.
        FailureCase{"HeaderOneByteOverOneMiB",
                    [] {
                        const std::string reply = OkWithHeaderOf(kOneMiB + 1, "");
                        return ConnectionScript()
                            .ReadRequest()
                            .Send(reply.substr(0, kOneMiB - 1))
                            .Pause(50ms)
                            .Send(reply.substr(kOneMiB - 1));
                    }(),
                    "The reply's header is larger than 1 MiB."},
        FailureCase{"BadChunkSize",
                    Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"),
                    "Malformed reply from the service: bad chunk."},
        FailureCase{"NeverAnswers", ConnectionScript().ReadRequest(), "Read timed out."},
        FailureCase{"Trickles", ConnectionScript().ReadRequest().Trickle(Ok(Page('0')), 50ms),
                    "Read timed out."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateClientTest, RefusedConnection) {
    std::uint16_t port = 0;
    testsupport::CloseSocket(testsupport::BindToLoopback(-1, &port));  // the port refuses
    UpdateClient client = MakeClient({"127.0.0.1", port, 5s, 5s});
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
    EXPECT_EQ(server_.Requests()[1], ExpectedRequest("sid=abc"));
    EXPECT_EQ(server_.ConnectionCount(), 1);
}

TEST_F(UpdateClientTest, FailureLeavesTheClientUsable) {
    server_.AddConnection(ConnectionScript().ReadRequest().Reset());
    server_.AddConnection(Answer(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    EXPECT_EQ(FailureOf(client), "Socket Error # 10054\r\nConnection reset by peer.");
    EXPECT_EQ(client.RunUpdate(UpdateMode::Quiet, Fields()).Text, kSuccess);
    EXPECT_EQ(server_.ConnectionCount(), 2);
}

// How the first reply and the server's next move decide whether the second update reuses the
// connection.
struct ReuseCase {
    const char* name;
    ConnectionScript first;
    int connections;
    bool waitForServer = false;  // let the first script end (its close) before the second update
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
    if (GetParam().waitForServer) server_.WaitUntilScriptsDone();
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
        ReuseCase{"ResetWhileIdle", Answer(Ok(Page('0'))).Reset(), 2, true},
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
    client.RunUpdate(UpdateMode::Quiet, Fields());
    EXPECT_EQ(FailureOf(client), "Connection Closed Gracefully.");
    EXPECT_EQ(server_.ConnectionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(PartialReplies, NoRetryTest,
                         ::testing::Values("HTTP/1.1 2", "HTTP/1.1 100 Continue\r\n\r\n"),
                         [](const auto& info) {
                             return info.index == 0 ? "StatusLine" : "Continue";
                         });

TEST_F(UpdateClientTest, NoRetryOnANewConnection) {
    server_.AddConnection(ConnectionScript().ReadRequest().Close());
    server_.AddConnection(Answer(Ok(Page('0'))));
    UpdateClient client = MakeClient(Settings());
    EXPECT_EQ(FailureOf(client), "Connection Closed Gracefully.");
    EXPECT_EQ(server_.ConnectionCount(), 1);
}

TEST_F(UpdateClientTest, RetriesOnlyOnce) {
    server_.AddConnection(Answer(Ok(Page('0'))).ReadRequest().Close());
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
    UpdateClient client = MakeClient({"127.0.0.1", port, 200ms, 5s});
    EXPECT_EQ(FailureOf(client), "Socket Error # 10060\r\nConnection timed out.");
    for (NativeSocket filler : fillers) testsupport::CloseSocket(filler);
    testsupport::CloseSocket(listener);
}

}  // namespace
}  // namespace tolvex::update
