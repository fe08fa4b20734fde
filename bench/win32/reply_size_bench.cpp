// What a big reply costs the Windows client: one update through the main window (Button1, as
// the user presses it) against the exchange alone (UpdateClient::RunUpdate) on the same reply,
// each in a fresh process of its own, in interleaved rounds: the time of the update, and how far
// the process's working set rose above what it held before the update (its peak afterwards, so
// a peak from the start-up counts too: the figure errs upwards). A program, not a test: figures
// depend on the machine (and on Wine). Medians are printed.
//
//   win32_reply_size_bench [MIB] [ROUNDS]    (16 MiB and 5 rounds by default)
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "application.h"
#include "fmmain_form.h"
#include "memory_secret_store.h"
#include "reply_size_rounds.h"
#include "scripted_http_server.h"
#include "shell_setup.h"
#include "ufmmain.h"
#include "update_client.h"
#include "utf16_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using tolvex::testsupport::ConnectionScript;
using tolvex::testsupport::ScriptedHttpServer;
namespace shell = tolvex::shell;
namespace update = tolvex::update;
using tolvex::bench::Sample;

PROCESS_MEMORY_COUNTERS Memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

Sample Measured(Clock::time_point start, SIZE_T workingSetBefore) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {seconds,
            static_cast<double>(Memory().PeakWorkingSetSize - workingSetBefore) / (1 << 20)};
}

Sample ThroughTheWindow(const std::string& reply) {
    ScriptedHttpServer server;
    server.AddConnection(ConnectionScript().ReadRequest().Send(reply));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("win32_reply_size_bench." + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directory(folder);
    // The fields come from the settings, so that the update gets past the input check.
    std::ofstream(folder / "tolvex.ini", std::ios::binary)
        << "[tolvex]\r\nuserdomain=x\r\naccount=x\r\nautoupdate=0\r\n";
    shell::ShellSetup setup =
        shell::ProgramSetup(folder / "tolvex-client", [] { return update::LocalDateTime{}; }, {});
    auto store = std::make_unique<tolvex::testsupport::MemorySecretStore>();
    store->Store("x");
    setup.secretStore = std::move(store);
    setup.exchange.serviceHost = "127.0.0.1";
    setup.exchange.port = server.Port();
    Sample sample{};
    {
        shell::win32::Application app(GetModuleHandleW(nullptr));
        shell::win32::Tfmmain window(app, std::move(setup));
        HWND main = FindWindowW(L"Tfmmain", nullptr);
        HWND button =
            FindWindowExW(main, nullptr, L"Button",
                          tolvex::win32::Utf8ToUtf16(shell::fmmain_form::Button1.text).c_str());
        if (button == nullptr) {
            std::fprintf(stderr, "win32_reply_size_bench: no Button1 (no desktop?)\n");
            std::_Exit(1);
        }
        const SIZE_T before = Memory().WorkingSetSize;
        const auto start = Clock::now();
        SendMessageW(button, BM_CLICK, 0, 0);
        // Whatever the window defers to the event loop belongs to the update too.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        sample = Measured(start, before);
        // A dialog (a failed load, a failed update) would have stopped the clock for the user.
        if (FindWindowW(L"#32770", nullptr) != nullptr) {
            std::fprintf(stderr, "win32_reply_size_bench: a dialog opened\n");
            std::_Exit(1);
        }
    }
    std::filesystem::remove_all(folder);
    return sample;
}

// Runs one measurement in a child process (this program again, told which), so that each
// starts from the same memory; the child writes its sample into a file.
Sample InChild(const wchar_t* what, int mib) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::filesystem::path result =
        std::filesystem::temp_directory_path() /
        ("win32_reply_size_bench.sample." + std::to_string(GetCurrentProcessId()));
    std::wstring command = L"\"" + std::wstring(self) + L"\" --child " + what + L" " +
                           std::to_wstring(mib) + L" \"" + result.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::exit(1);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Sample sample{};
    std::ifstream in(result, std::ios::binary);
    const bool got = code == 0 && in.read(reinterpret_cast<char*>(&sample), sizeof sample);
    in.close();
    std::filesystem::remove(result);
    if (!got) {
        std::fprintf(stderr, "win32_reply_size_bench: a measurement failed\n");
        std::exit(1);
    }
    return sample;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 5 && std::wstring(argv[1]) == L"--child") {
        const std::string reply =
            tolvex::bench::BigReply(static_cast<size_t>(std::wcstol(argv[3], nullptr, 10)) << 20);
        const Sample sample = std::wstring(argv[2]) == L"window"
                                  ? ThroughTheWindow(reply)
                                  : tolvex::bench::ExchangeAlone(
                                        reply, [] { return Memory().WorkingSetSize; }, Measured);
        std::ofstream out(argv[4], std::ios::binary);
        out.write(reinterpret_cast<const char*>(&sample), sizeof sample);
        return out ? 0 : 1;
    }
    const int mib = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 16;
    const int rounds = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 5;
    if (argc > 3 || mib <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: win32_reply_size_bench [MIB] [ROUNDS]\n");
        return 2;
    }
    tolvex::bench::RunRounds(
        mib, rounds, [&] { return InChild(L"exchange", mib); },
        [&] { return InChild(L"window", mib); });
    return 0;
}
