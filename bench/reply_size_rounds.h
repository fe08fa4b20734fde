// What the two reply-size benchmarks (the Qt client's and the Windows client's) share: the big
// reply, the exchange alone, and the interleaved rounds with their medians.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scripted_http_server.h"
#include "update_client.h"

namespace tolvex::bench {

// One measurement: the update's time, and how far the process's memory rose.
struct Sample {
    double seconds;
    double growthMiB;
};

// A reply whose body, an HTML page of exactly that size in lines of text, ends in the success
// marker.
inline std::string BigReply(size_t size) {
    const std::string marker = "<meta name=\"repy\" content=\"0\">\n";
    std::string body = "<html><body>\n";
    while (body.size() < size - marker.size()) body += std::string(79, 'x') + "\n";
    body.resize(size - marker.size() - 1);
    body += "\n" + marker;
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The exchange alone (UpdateClient::RunUpdate) on reply, measured by the platform's means:
// startMeasuring() gives what measured(start time, it) needs to give the sample.
template <typename StartMeasuring, typename Measured>
Sample ExchangeAlone(const std::string& reply, StartMeasuring startMeasuring, Measured measured) {
    using namespace std::chrono_literals;
    testsupport::ScriptedHttpServer server;
    server.AddConnection(testsupport::ConnectionScript().ReadRequest().Send(reply));
    update::UpdateClient client({"127.0.0.1", server.Port(), 15s, 30s},
                                [] { return update::LocalDateTime{}; }, {});
    const auto before = startMeasuring();
    const auto start = std::chrono::steady_clock::now();
    const update::UpdateOutcome outcome =
        client.RunUpdate(update::UpdateMode::Interactive, {"host", "tolvex.example", "me", "pw"});
    const Sample sample = measured(start, before);
    if (!outcome.ReplyText) std::_Exit(1);
    return sample;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Measures the exchange alone and the update through the window in turns, rounds times each,
// and prints the medians and their ratios for a reply of mib MiB.
template <typename Exchange, typename Window>
void RunRounds(int mib, int rounds, Exchange exchange, Window window) {
    std::vector<double> exchangeSeconds, exchangeGrowth, windowSeconds, windowGrowth;
    for (int round = 0; round < rounds; ++round) {
        const Sample alone = exchange();
        const Sample through = window();
        exchangeSeconds.push_back(alone.seconds);
        exchangeGrowth.push_back(alone.growthMiB);
        windowSeconds.push_back(through.seconds);
        windowGrowth.push_back(through.growthMiB);
    }
    std::printf("a %d MiB reply, %d rounds, medians      time     memory growth\n", mib, rounds);
    std::printf("  exchange alone               %8.3f s   %7.1f MiB\n", Median(exchangeSeconds),
                Median(exchangeGrowth));
    std::printf("  update through the window    %8.3f s   %7.1f MiB\n", Median(windowSeconds),
                Median(windowGrowth));
    std::printf("  ratio window / exchange      %8.2f     %7.2f\n",
                Median(windowSeconds) / Median(exchangeSeconds),
                Median(windowGrowth) / Median(exchangeGrowth));
    std::printf("  window's growth / reply size            %7.2f\n", Median(windowGrowth) / mib);
}

}  // namespace tolvex::bench
