// win32-update-over-tls HOST PORT COUNT: COUNT updates through one client over TLS to the
// stand-in, printing for each the status text or the failure message on a line of its own,
// for tls-test.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "update_client.h"

using namespace tolvex::update;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: win32-update-over-tls HOST PORT COUNT\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));
    UpdateClient client({argv[1], port, std::chrono::seconds(15), std::chrono::seconds(30), true},
                        [] {
                            return LocalDateTime{2026, 3, 7, 9, 5};
                        },
                        {});
    for (int i = std::atoi(argv[3]); i > 0; --i) {
        std::string line;
        try {
            line =
                client.RunUpdate(UpdateMode::Quiet, {"home", "tolvex.example", "demo", "pw"}).Text;
        } catch (const ExchangeFailure& failure) {
            line = failure.Message();
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
