// The speed of the reply handling without the network: the marker scan over a large reply, and
// the decoding into UTF-8 followed by the scan, for a UTF-8 reply and an ISO-8859-1 one. A
// program, not a test: figures depend on the machine.
//
//   reply_bench [MiB] [rounds]     (16 MiB and 10 rounds by default)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "charset.h"
#include "marker_scan.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tolvex::update;

// An HTML page of about size bytes: short lines thick with tags and some text in the given
// non-ASCII characters, and the marker on the last line but one.
std::string Page(std::size_t size, const std::string& nonAscii) {
    const std::string line = "<tr><td class=\"host\">" + nonAscii + "</td><td>127.0.0.1</td>" +
                             "<td><a href=\"/edit?id=42\">" + nonAscii + "</a></td></tr>\r\n";
    std::string page = "<html><head><title>" + nonAscii + "</title>\r\n";
    while (page.size() + line.size() < size) page += line;
    return page + "<meta name=\"repy\" content=\"0\">\r\n</head></html>\r\n";
}

// The best of rounds runs, in GB/s (10^9 bytes per second) of the reply's bytes.
double BestRate(std::size_t bytes, int rounds, const std::function<std::string()>& run) {
    double best = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const std::string code = run();
        const std::chrono::duration<double> took = Clock::now() - start;
        if (code != "0") {
            std::fprintf(stderr, "the scan missed the marker\n");
            std::exit(1);
        }
        best = std::max(best, static_cast<double>(bytes) / took.count() / 1e9);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const long mebibytes = argc > 1 ? std::atol(argv[1]) : 16;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    if (mebibytes <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: reply_bench [MiB] [rounds]\n");
        return 2;
    }
    const std::size_t size = static_cast<std::size_t>(mebibytes) * 1024 * 1024;
    const std::string utf8 = Page(size, "網域名稱");
    const std::string latin1 = Page(size, "caf\xE9 cr\xE8me");

    std::printf("a %ld MiB page, best of %d rounds, in GB/s\n", mebibytes, rounds);
    std::printf("  marker scan alone:                %6.2f\n",
                BestRate(utf8.size(), rounds, [&] { return ScanResultCode(utf8); }));
    std::printf("  UTF-8 decoded, then scanned:      %6.2f\n", BestRate(utf8.size(), rounds, [&] {
                    return ScanResultCode(DecodeToUtf8(utf8, "UTF-8"));
                }));
    std::printf("  ISO-8859-1 decoded, then scanned: %6.2f\n", BestRate(latin1.size(), rounds, [&] {
                    return ScanResultCode(DecodeToUtf8(latin1, "ISO-8859-1"));
                }));
    return 0;
}
