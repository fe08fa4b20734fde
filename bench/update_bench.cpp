// The cost of one update over a kept-alive loopback connection, against curl's command-line
// client fetching the same update URLs from the same kind of server in one invocation (curl
// keeps its connection too). With --tls both speak TLS to the server, with a certificate of a
// test authority made for the run, and the handshake's own cost is measured too: updates that
// each need a new connection, over TLS and over plain TCP. A program, not a test: figures
// depend on the machine.
//
//   update_bench [N] [--tls]     (N updates each, 2000 by default)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "request_target.h"
#include "scripted_http_server.h"
#include "tls_server_side.h"
#include "update_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tolvex::testsupport::ConnectionScript;
using tolvex::testsupport::ScriptedHttpServer;
using tolvex::testsupport::TlsServerContext;
using namespace tolvex::update;

const std::string kPage =
    "<html><head>\r\n<meta name=\"repy\" content=\"0\">\r\n</head><body>OK</body></html>\r\n";
const UpdateFields kFields{"myhost", "tolvex.example", "me", "p&ss word"};

std::string Reply(std::string_view fields = "") {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n" + std::string(fields) +
           "Content-Length: " + std::to_string(kPage.size()) + "\r\n\r\n" + kPage;
}

double MicrosecondsEach(Clock::duration total, int n) {
    return std::chrono::duration<double, std::micro>(total).count() / n;
}

// The time of n updates through one client; nothing when one fails.
std::optional<Clock::duration> TimeUpdates(const ExchangeSettings& settings, int n) {
    UpdateClient client(settings, [] { return LocalDateTime{}; }, {});
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
        if (client.RunUpdate(UpdateMode::Quiet, kFields).Kind != OutcomeKind::ShowStatus) {
            return std::nullopt;
        }
    }
    return Clock::now() - start;
}

// The cost of an update on a connection of its own: the service closes after each reply.
std::optional<double> FreshConnectionEach(std::shared_ptr<const TlsServerContext> tls,
                                          const std::string& host, int n) {
    const bool overTls = tls != nullptr;
    ScriptedHttpServer server(std::move(tls));
    for (int i = 0; i < n; ++i) {
        server.AddConnection(ConnectionScript().ReadRequest().Send(Reply("Connection: close\r\n")));
    }
    auto time = TimeUpdates({host, server.Port(), 15s, 30s, overTls}, n);
    if (!time || server.ConnectionCount() != n) return std::nullopt;
    return MicrosecondsEach(*time, n);
}

}  // namespace

int main(int argc, char** argv) {
    const bool tls = argc > 1 && std::strcmp(argv[argc - 1], "--tls") == 0;
    const int counted = tls ? argc - 1 : argc;
    int n = counted > 1 ? std::atoi(argv[1]) : 2000;
    if (n <= 0 || counted > 2) {
        std::fprintf(stderr, "usage: update_bench [N] [--tls]\n");
        return 2;
    }
    // A test authority of this run's own, which curl and the client trust.
    std::filesystem::path authority = std::filesystem::temp_directory_path() /
                                      ("update_bench_authority." + std::to_string(getpid()));
    std::shared_ptr<const TlsServerContext> serving;
    if (tls) {
        const std::string make = std::string(TOLVEX_MAKE_TEST_AUTHORITY) + " " + authority.string();
        if (std::system(make.c_str()) != 0) return 1;
        setenv("SSL_CERT_FILE", (authority / "ca.pem").c_str(), 1);
        serving = tolvex::testsupport::TestAuthorityServer("localhost.pem");
    }
    const std::string host = tls ? "localhost" : "127.0.0.1";

    ScriptedHttpServer server(serving);
    server.AddConnection(ConnectionScript().AnswerEveryRequest(Reply()));
    server.AddConnection(ConnectionScript().AnswerEveryRequest(Reply()));
    auto ours = TimeUpdates({host, server.Port(), 15s, 30s, tls}, n);
    if (!ours || server.ConnectionCount() != 1) {
        std::fprintf(stderr, "the client failed or did not keep its connection\n");
        return 1;
    }

    // One curl invocation fetches all N URLs, listed in a config file (no argument limit).
    std::string url = std::string(tls ? "https://" : "http://") + host + ":" +
                      std::to_string(server.Port()) + RequestTarget(kFields);
    std::string config = (std::filesystem::temp_directory_path() /
                          ("update_bench_curl." + std::to_string(getpid()) + ".cfg"))
                             .string();
    {
        std::ofstream out(config);
        for (int i = 0; i < n; ++i) out << "url = \"" << url << "\"\noutput = /dev/null\n";
    }
    const std::string trust = tls ? " --cacert " + (authority / "ca.pem").string() : "";
    auto start = Clock::now();
    int status = std::system(("curl --silent --fail" + trust + " --config " + config).c_str());
    Clock::duration theirs = Clock::now() - start;
    std::remove(config.c_str());
    if (status != 0 || server.ConnectionCount() != 2) {
        std::fprintf(stderr, "curl failed or did not keep its connection\n");
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double oursEach = MicrosecondsEach(*ours, n);
    double theirsEach = MicrosecondsEach(theirs, n);
    std::printf("%d updates over one kept-alive loopback connection%s\n", n,
                tls ? ", over TLS" : "");
    std::printf("  UpdateClient: %8.1f us per update\n", oursEach);
    std::printf("  curl:         %8.1f us per update (one invocation, process start included)\n",
                theirsEach);
    std::printf("  ratio UpdateClient / curl: %.2f\n", oursEach / theirsEach);
    if (tls) {
        const int fresh = std::min(n, 200);
        auto overTls = FreshConnectionEach(serving, host, fresh);
        auto overTcp = FreshConnectionEach(nullptr, "127.0.0.1", fresh);
        if (!overTls || !overTcp) {
            std::fprintf(stderr, "an update on a new connection failed\n");
            return 1;
        }
        std::printf("%d updates on a new connection each\n", fresh);
        std::printf("  over TLS: %8.1f us, over TCP: %8.1f us: the handshake %8.1f us\n", *overTls,
                    *overTcp, *overTls - *overTcp);
        std::filesystem::remove_all(authority);
    }
    std::printf("  peak resident memory of this process: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
