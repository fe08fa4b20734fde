// What a big reply costs: one update through the main window (Button1, as the user presses it)
// against the exchange alone (UpdateClient::RunUpdate) on the same reply, each in a fresh
// process, in interleaved rounds: the time of the update, and how far the process's resident
// memory rose above what it held before the update (its peak, not what is left afterwards).
// A program, not a test: figures depend on the machine. Medians are printed.
//
//   reply_size_bench [MIB] [ROUNDS]    (16 MiB and 5 rounds by default)
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "application.h"
#include "memory_secret_store.h"
#include "reply_size_rounds.h"
#include "scripted_http_server.h"
#include "shell_setup.h"
#include "ufmmain.h"
#include "update_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using tolvex::testsupport::ConnectionScript;
using tolvex::testsupport::ScriptedHttpServer;
namespace shell = tolvex::shell;
namespace update = tolvex::update;
using tolvex::bench::Sample;

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    }
    return -1;
}

// Starts measuring: forgets the peak so far (the kernel's clear_refs 5) and returns the
// resident memory now.
long StartMeasuring() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKiB("VmRSS:");
}

Sample Measured(Clock::time_point start, long residentBeforeKiB) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {seconds, (StatusKiB("VmHWM:") - residentBeforeKiB) / 1024.0};
}

Sample ThroughTheWindow(const std::string& reply, int argc, char** argv) {
    ScriptedHttpServer server;
    server.AddConnection(ConnectionScript().ReadRequest().Send(reply));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    shell::qt::Application app(argc, argv);
    // Any dialog (a failed load, a failed update) spoils the figures.
    app.SetDialogAnswerer([](QMessageBox& box) -> QMessageBox::StandardButton {
        std::fprintf(stderr, "reply_size_bench: %s\n", qPrintable(box.text()));
        std::_Exit(1);
    });
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("reply_size_bench." + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    shell::ShellSetup setup =
        shell::ProgramSetup(folder / "tolvex-client", [] { return update::LocalDateTime{}; }, {});
    setup.secretStore = std::make_unique<tolvex::testsupport::MemorySecretStore>();
    setup.exchange.serviceHost = "127.0.0.1";
    setup.exchange.port = server.Port();
    Sample sample{};
    {
        shell::qt::Tfmmain window(app, std::move(setup));
        for (const char* name : {"ed_userdomain", "ed_account", "ed_pass"}) {
            window.findChild<QLineEdit*>(name)->setText("x");
        }
        QCoreApplication::processEvents();
        const long before = StartMeasuring();
        const auto start = Clock::now();
        window.findChild<QPushButton*>("Button1")->click();
        // Whatever the window defers to the event loop belongs to the update too.
        QCoreApplication::processEvents();
        sample = Measured(start, before);
    }
    std::filesystem::remove_all(folder);
    return sample;
}

// Runs one measurement in a child process, so that each starts from the same memory.
template <typename Measure>
Sample InChild(Measure measure) {
    int channel[2];
    if (::pipe(channel) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const Sample sample = measure();
        const ssize_t written = ::write(channel[1], &sample, sizeof sample);
        std::_Exit(written == sizeof sample ? 0 : 1);
    }
    ::close(channel[1]);
    Sample sample{};
    const bool got = ::read(channel[0], &sample, sizeof sample) == sizeof sample;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(channel[0]);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "reply_size_bench: a measurement failed\n");
        std::exit(1);
    }
    return sample;
}

}  // namespace

int main(int argc, char** argv) {
    const int mib = argc > 1 ? std::atoi(argv[1]) : 16;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (argc > 3 || mib <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: reply_size_bench [MIB] [ROUNDS]\n");
        return 2;
    }
    const std::string reply = tolvex::bench::BigReply(static_cast<size_t>(mib) << 20);
    tolvex::bench::RunRounds(
        mib, rounds,
        [&] {
            return InChild(
                [&] { return tolvex::bench::ExchangeAlone(reply, StartMeasuring, Measured); });
        },
        [&] { return InChild([&] { return ThroughTheWindow(reply, argc, argv); }); });
    return 0;
}
