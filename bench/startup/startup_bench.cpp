// Start-up and close of the client against a bare Qt 6 window (a label, an edit and a button),
// once with Latin captions and once with the client's Traditional Chinese ones (which bring in a
// CJK font, as the client's do), all measured from outside the unchanged programs, in
// interleaved rounds:
//   start-up: from the spawn of the process until its window has been painted for the first
//             time, and the resident memory at that moment;
//   close:    from the close request to the window until the process has ended (for the client
//             this includes storing the settings).
// Each client given (say, builds before and after a change) runs from a folder of its own, so
// it stores tolvex.ini there and, from the second round on, starts with one, as a user's would.
// A program, not a test: figures depend on the machine. Medians are printed, and each client's
// ratios to the bare window with the client's Chinese captions (the fairer baseline: the CJK
// font they bring in costs 4.4 MiB).
//
//   scripts/with-keyring scripts/with-desktop startup_bench ROUNDS CLIENT [CLIENT...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
    double startMs;
    double residentMiB;
    double closeMs;
};

struct Program {
    const char* name;
    std::string path;
    const char* argument;  // or nullptr
    const char* title;
    std::vector<Sample> samples;
};

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
    std::exit(1);
}

// A pipe whose end for the child survives exec and whose end for the bench does not.
void ChildPipe(int fds[2], int childEnd) {
    if (::pipe2(fds, O_CLOEXEC) != 0) Fail("pipe");
    ::fcntl(fds[childEnd], F_SETFD, 0);
}

std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    char c = 0;
    while (line.empty() || line.back() != '\n') {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) != 1 || ::read(fd, &c, 1) != 1) return {};
        line += c;
    }
    return line;
}

Sample RunOnce(const Program& program) {
    int report[2], close[2];
    ChildPipe(report, 1);
    ChildPipe(close, 0);
    std::vector<std::string> settings = {
        std::string("LD_PRELOAD=") + TOLVEX_FIRST_PAINT_PROBE,
        std::string("TOLVEX_BENCH_TITLE=") + program.title,
        "TOLVEX_BENCH_REPORT_FD=" + std::to_string(report[1]),
        "TOLVEX_BENCH_CLOSE_FD=" + std::to_string(close[0]),
        "QT_QPA_PLATFORM=xcb",
    };
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    for (std::string& s : settings) env.push_back(s.data());
    env.push_back(nullptr);
    std::string path = program.path;
    std::string argument = program.argument != nullptr ? program.argument : "";
    char* argv[] = {path.data(), program.argument != nullptr ? argument.data() : nullptr, nullptr};

    const long long spawned = MonotonicNanoseconds();
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
        Fail("cannot start " + path);
    }
    ::close(report[1]);
    ::close(close[0]);
    const std::string line = ReadLine(report[0], 20000);
    long long painted = 0;
    long residentKiB = 0;
    if (std::sscanf(line.c_str(), "%lld %ld", &painted, &residentKiB) != 2) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        Fail(std::string(program.name) + " reported no painted window");
    }
    // Lets the tray icon and the window manager settle before closing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long long closing = MonotonicNanoseconds();
    if (::write(close[1], "x", 1) != 1) Fail("close request");
    int status = 0;
    ::waitpid(pid, &status, 0);
    const long long ended = MonotonicNanoseconds();
    ::close(report[0]);
    ::close(close[1]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(std::string(program.name) + " did not end with code 0");
    }
    return {(painted - spawned) / 1e6, residentKiB / 1024.0, (ended - closing) / 1e6};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Field>
double MedianOf(const Program& program, Field field) {
    std::vector<double> values;
    for (const Sample& s : program.samples) values.push_back(s.*field);
    return Median(values);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 2 ? std::atoi(argv[1]) : 0;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: startup_bench ROUNDS CLIENT [CLIENT...]\n");
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr) Fail("no DISPLAY: run under scripts/with-desktop");

    std::vector<Program> programs = {
        {"bare Qt window, Latin captions", TOLVEX_BARE_WINDOW, nullptr, "Bare Qt window", {}},
        {"bare Qt window, Chinese captions", TOLVEX_BARE_WINDOW, "cjk", "Bare Qt window", {}},
    };
    const fs::path folder =
        fs::temp_directory_path() / ("startup_bench." + std::to_string(getpid()));
    for (int i = 2; i < argc; ++i) {
        // Each client in a folder of its own, named as the program is.
        const fs::path copy = folder / std::to_string(i) / "tolvex-client";
        fs::create_directories(copy.parent_path());
        fs::copy_file(argv[i], copy);
        programs.push_back({argv[i], copy.string(), nullptr, "Tolvex Client", {}});
    }

    // One round of each first, unrecorded, so that all start from a warm file cache.
    for (const Program& p : programs) RunOnce(p);
    std::vector<size_t> order(programs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (int round = 0; round < rounds; ++round) {
        // Rotating the order, so that none always runs right after the same other.
        std::rotate(order.begin(), order.begin() + 1, order.end());
        for (const size_t i : order) programs[i].samples.push_back(RunOnce(programs[i]));
    }
    fs::remove_all(folder);

    std::printf("%d rounds, medians%17s start-up   resident    close\n", rounds, "");
    for (const Program& p : programs) {
        std::printf("  %-32s %7.1f ms %7.1f MiB %6.1f ms\n", p.name, MedianOf(p, &Sample::startMs),
                    MedianOf(p, &Sample::residentMiB), MedianOf(p, &Sample::closeMs));
    }
    const Program& cjk = programs[1];
    for (size_t i = 2; i < programs.size(); ++i) {
        std::printf(
            "  ratio to the Chinese window      %7.2f    %7.2f     %6.2f   %s\n",
            MedianOf(programs[i], &Sample::startMs) / MedianOf(cjk, &Sample::startMs),
            MedianOf(programs[i], &Sample::residentMiB) / MedianOf(cjk, &Sample::residentMiB),
            MedianOf(programs[i], &Sample::closeMs) / MedianOf(cjk, &Sample::closeMs),
            programs[i].name);
    }
    return 0;
}
