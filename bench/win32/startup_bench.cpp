// Start-up and close of the Windows client against a bare Win32 window (a label, an edit and a
// button), both measured from outside the unchanged programs, in interleaved rounds:
//   start-up: from the creation of the process until its window is shown and it waits for input
//             (WaitForInputIdle: its first paint is done);
//   close:    from WM_CLOSE to its window until the process has ended (for the client this
//             includes storing the settings).
// Each client given (say, builds before and after a change) runs from a folder of its own, so
// from the second round on it starts with the tolvex.ini it stored, as a user's would. A program,
// not a test: figures depend on the machine, and on Wine. Medians are printed, and each client's
// ratios to the bare window.
//
//   win32_startup_bench ROUNDS CLIENT.exe [CLIENT.exe...]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double startMs;
    double closeMs;
};

struct Program {
    std::wstring name;
    std::wstring path;
    std::vector<Sample> samples;
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "win32_startup_bench: %s (error %lu)\n", what, GetLastError());
    std::exit(1);
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The visible top-level window of the process, if it has one yet.
HWND ShownWindowOf(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Sample Run(const Program& program) {
    std::wstring commandLine = L"\"" + program.path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!CreateProcessW(program.path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
        Fail("cannot start a program");
    }
    HWND window = nullptr;
    while ((window = ShownWindowOf(process.dwProcessId)) == nullptr ||
           WaitForInputIdle(process.hProcess, 0) != 0) {
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) Fail("a program ended");
        if (MillisecondsSince(start) > 60000) Fail("no window within a minute");
    }
    Sample sample{MillisecondsSince(start), 0};
    const auto close = Clock::now();
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        Fail("a program did not end within a minute of its close");
    }
    sample.closeMs = MillisecondsSince(close);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return sample;
}

double Median(const Program& program, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& sample : program.samples) values.push_back(sample.*field);
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The folder of this program, with its separator.
std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// A copy of client in a new folder of its own under the temporary folder.
std::wstring CopyOfClient(const std::wstring& client, int number) {
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    const std::wstring folder = std::wstring(temporary) + L"win32_startup_bench." +
                                std::to_wstring(GetCurrentProcessId()) + L"." +
                                std::to_wstring(number) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"tolvex-client.exe";
    if (!CopyFileW(client.c_str(), copy.c_str(), FALSE)) Fail("cannot copy a client");
    return copy;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 2 ? _wtoi(argv[1]) : 0;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: win32_startup_bench ROUNDS CLIENT.exe [CLIENT.exe...]\n");
        return 2;
    }
    std::vector<Program> programs = {
        {L"bare Win32 window", OwnFolder() + L"win32_bare_window.exe", {}}};
    for (int i = 2; i < argc; ++i) programs.push_back({argv[i], CopyOfClient(argv[i], i), {}});
    // One unmeasured round first: the first start of each loads what the later ones find cached.
    for (int round = 0; round <= rounds; ++round) {
        for (Program& program : programs) {
            const Sample sample = Run(program);
            if (round > 0) program.samples.push_back(sample);
        }
    }
    std::printf("%d rounds, medians%24s start-up     close\n", rounds, "");
    for (const Program& program : programs) {
        std::printf("  %-40ls %7.1f ms %7.1f ms\n", program.name.c_str(),
                    Median(program, &Sample::startMs), Median(program, &Sample::closeMs));
    }
    const Program& bare = programs.front();
    for (size_t i = 1; i < programs.size(); ++i) {
        std::printf("  ratio to the bare window %24.2f    %7.2f   %ls\n",
                    Median(programs[i], &Sample::startMs) / Median(bare, &Sample::startMs),
                    Median(programs[i], &Sample::closeMs) / Median(bare, &Sample::closeMs),
                    programs[i].name.c_str());
    }
    return 0;
}
