// The cost of one update over a kept-alive loopback connection, against curl's command-line
// client fetching the same update URLs from the same kind of server in one invocation (curl
// keeps its connection too). A program, not a test: figures depend on the machine.
//
//   update_bench [N]     (N updates each, 2000 by default)

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "request_target.h"
#include "scripted_http_server.h"
#include "update_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tolvex::testsupport::ConnectionScript;
using tolvex::testsupport::ScriptedHttpServer;
using namespace tolvex::update;

const std::string kPage =
    "<html><head>\r\n<meta name=\"repy\" content=\"0\">\r\n</head><body>OK</body></html>\r\n";

std::string Reply() {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(kPage.size()) + "\r\n\r\n" + kPage;
}

double MicrosecondsEach(Clock::duration total, int n) {
    return std::chrono::duration<double, std::micro>(total).count() / n;
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: update_bench [N]\n");
        return 2;
    }
    ScriptedHttpServer server;
    server.AddConnection(ConnectionScript().AnswerEveryRequest(Reply()));
    server.AddConnection(ConnectionScript().AnswerEveryRequest(Reply()));
    UpdateFields fields{"myhost", "tolvex.example", "me", "p&ss word"};

    UpdateClient client({"127.0.0.1", server.Port(), 15s, 30s}, [] { return LocalDateTime{}; }, {});
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
        if (client.RunUpdate(UpdateMode::Quiet, fields).Kind != OutcomeKind::ShowStatus) return 1;
    }
    Clock::duration ours = Clock::now() - start;
    if (server.ConnectionCount() != 1) {
        std::fprintf(stderr, "the client did not keep its connection\n");
        return 1;
    }

    // One curl invocation fetches all N URLs, listed in a config file (no argument limit).
    std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + RequestTarget(fields);
    std::string config = (std::filesystem::temp_directory_path() /
                          ("update_bench_curl." + std::to_string(getpid()) + ".cfg"))
                             .string();
    {
        std::ofstream out(config);
        for (int i = 0; i < n; ++i) out << "url = \"" << url << "\"\noutput = /dev/null\n";
    }
    start = Clock::now();
    int status = std::system(("curl --silent --fail --config " + config).c_str());
    Clock::duration theirs = Clock::now() - start;
    std::remove(config.c_str());
    if (status != 0 || server.ConnectionCount() != 2) {
        std::fprintf(stderr, "curl failed or did not keep its connection\n");
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double oursEach = MicrosecondsEach(ours, n);
    double theirsEach = MicrosecondsEach(theirs, n);
    std::printf("%d updates over one kept-alive loopback connection\n", n);
    std::printf("  UpdateClient: %8.1f us per update\n", oursEach);
    std::printf("  curl:         %8.1f us per update (one invocation, process start included)\n",
                theirsEach);
    std::printf("  ratio UpdateClient / curl: %.2f\n", oursEach / theirsEach);
    std::printf("  peak resident memory of this process: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
