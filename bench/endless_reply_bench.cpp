// What replies without end cost the exchange (UpdateClient::RunUpdate, the real 30-s deadline):
// interim 100 replies, a chunk extension and a trailer, each sent as fast as the client reads.
// Prints each one's time to its failure, the failure's message, and the process's peak resident
// memory. A program, not a test: figures depend on the machine.
//
//   endless_reply_bench
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "scripted_http_server.h"
#include "update_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using tolvex::testsupport::ConnectionScript;
using tolvex::testsupport::ScriptedHttpServer;
namespace update = tolvex::update;

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

}  // namespace

int main() {
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        std::string start;
        std::string repeated;
    } kReplies[] = {
        {"100 Continue without end", "", "HTTP/1.1 100 Continue\r\n\r\n"},
        {"chunk extension without end", chunked + "1;ext=", std::string(4096, 'x')},
        {"trailer without end", chunked + "1\r\na\r\n0\r\n", "X-Trailer: t\r\n"},
    };
    for (const auto& reply : kReplies) {
        ScriptedHttpServer server;
        server.AddConnection(
            ConnectionScript().ReadRequest().Send(reply.start).SendWithoutEnd(reply.repeated));
        update::UpdateClient client({"127.0.0.1", server.Port()},
                                    [] { return update::LocalDateTime{}; }, {});
        const auto start = Clock::now();
        std::string message = "(no failure)";
        try {
            client.RunUpdate(update::UpdateMode::Quiet, {"host", "tolvex.example", "me", "pw"});
        } catch (const update::ExchangeFailure& failure) {
            message = failure.Message();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%-30s %6.2f s  peak %6ld KiB  %s\n", reply.name, seconds, PeakKiB(),
                    message.c_str());
    }
}
