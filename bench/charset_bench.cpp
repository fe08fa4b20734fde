// How fast a reply body becomes ReplyText: UTF-8 that is already valid, ISO-8859-1 widened,
// and, for comparison, a charset that goes through the platform's converter. A program, not a
// test: figures depend on the machine.
//
//   charset_bench [MiB]     (16 MiB bodies by default)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "charset.h"

namespace {

using Clock = std::chrono::steady_clock;

// A page as a service would send it: mostly ASCII markup, some text in the charset.
std::string Body(std::size_t size, const std::string& text) {
    const std::string line = "<tr><td class=\"name\">" + text + "</td><td>value</td></tr>\r\n";
    std::string body;
    while (body.size() + line.size() <= size) body += line;
    return body;
}

void Measure(const char* name, const std::string& body, const char* charset) {
    constexpr int kRounds = 20;
    std::size_t total = 0;
    const Clock::time_point start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        total += tolvex::update::DecodeToUtf8(body, charset).size();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-28s %8.2f GB/s  (%zu bytes out per round)\n", name,
                static_cast<double>(body.size()) * kRounds / seconds / 1e9, total / kRounds);
}

}  // namespace

int main(int argc, char** argv) {
    const long mebibytes = argc > 1 ? std::atol(argv[1]) : 16;
    if (mebibytes <= 0) {
        std::fprintf(stderr, "usage: charset_bench [MiB]\n");
        return 2;
    }
    const std::size_t size = static_cast<std::size_t>(mebibytes) << 20;
    Measure("UTF-8, valid", Body(size, "網域名稱 更新成功"), "utf-8");
    Measure("ISO-8859-1", Body(size, "caf\xE9 na\xEFve"), "iso-8859-1");
    Measure("no charset (ISO-8859-1)", Body(size, "caf\xE9 na\xEFve"), "");
    Measure("Big5 (converter)", Body(size, "\xBA\xF4\xB0\xEC"), "big5");
    return 0;
}
