// The Win32 main window, built in the test's own process as the program builds it, and used
// through its controls as a user would: its password field, its fields' lengths, its timer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "fmmain_form.h"
#include "memory_secret_store.h"
#include "scripted_http_server.h"
#include "test_files.h"
#include "ufmmain.h"
#include "utf16_text.h"

namespace tolvex::shell::win32 {
namespace {

using settings::testing::TempDir;
using testsupport::ConnectionScript;
using testsupport::MemorySecretStore;
using testsupport::ScriptedHttpServer;
using tolvex::win32::Utf8ToUtf16;

// Long enough for an event the test waits for on a loaded machine.
constexpr std::chrono::seconds kPatience{20};

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

// Handles the thread's messages until done() holds; false when the patience ran out first.
bool HandleMessagesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

class Win32MainWindow : public ::testing::Test {
  protected:
    // The main window over tolvex.ini holding ini, shown as at the program's start.
    void Open(const std::string& ini, std::chrono::milliseconds interval = kAutoUpdateInterval) {
        settings::testing::WriteFile(dir_ / "tolvex.ini", ini);
        ShellSetup setup;
        setup.executablePath = dir_ / "tolvex-client.exe";
        setup.secretStore = std::make_unique<MemorySecretStore>(store_);
        setup.parentDomain = "parent.example";
        setup.exchange = {"127.0.0.1", server_.Port()};
        setup.clock = [] { return update::LocalDateTime{2026, 12, 22, 5, 7}; };
        setup.autoUpdateInterval = interval;
        window_ = std::make_unique<Tfmmain>(app_, std::move(setup));
        window_->Presenter().Show();
    }
    // The window's own control that shows text, or null.
    HWND Control(const std::wstring& text) const {
        HWND main = FindWindowW(L"Tfmmain", nullptr);
        for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (TextOf(child) == text) return child;
        }
        return nullptr;
    }
    std::vector<HWND> Edits() const {
        std::vector<HWND> edits;
        HWND main = FindWindowW(L"Tfmmain", nullptr);
        for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) == L"Edit") edits.push_back(child);
        }
        return edits;
    }

    Application app_{GetModuleHandleW(nullptr)};
    TempDir dir_;
    MemorySecretStore store_;
    ScriptedHttpServer server_;
    std::unique_ptr<Tfmmain> window_;
};

TEST_F(Win32MainWindow, MasksThePasswordAndNothingElse) {
    store_.Store("secret");
    Open("[tolvex]\r\nuserdomain=host\r\naccount=me\r\n");
    HWND pass = Control(L"secret");
    ASSERT_NE(pass, nullptr) << "no field shows the stored password";
    EXPECT_NE(SendMessageW(pass, EM_GETPASSWORDCHAR, 0, 0), 0) << "the password shows in clear";
    for (const wchar_t* text : {L"host", L"me"}) {
        ASSERT_NE(Control(text), nullptr);
        EXPECT_EQ(SendMessageW(Control(text), EM_GETPASSWORDCHAR, 0, 0), 0) << text;
    }
}

// A field takes what is typed into it also beyond its width: it scrolls.
TEST_F(Win32MainWindow, FieldsTakeTextsWiderThanThemselves) {
    Open("");
    const std::vector<HWND> edits = Edits();
    ASSERT_EQ(edits.size(), 3u) << "host label, account, password";
    const std::wstring typed(120, L'W');
    for (HWND edit : edits) {
        for (wchar_t c : typed) SendMessageW(edit, WM_CHAR, c, 1);
        EXPECT_EQ(TextOf(edit), typed);
    }
}

// Ticking the box starts the count: the first quiet update comes once the interval has passed,
// not before.
TEST_F(Win32MainWindow, TheTimerWaitsItsIntervalBeforeTheUpdate) {
    constexpr std::chrono::milliseconds interval{600};
    server_.AddConnection(ConnectionScript().ReadRequest().Send(
        "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngood"));
    store_.Store("secret");
    Open("[tolvex]\r\nuserdomain=host\r\naccount=me\r\nautoupdate=0\r\n", interval);
    HWND box = Control(Utf8ToUtf16(fmmain_form::chk_autoupdate.text));
    ASSERT_NE(box, nullptr);
    const auto ticked = std::chrono::steady_clock::now();
    SendMessageW(box, BM_CLICK, 0, 0);
    ASSERT_TRUE(HandleMessagesUntil([this] { return server_.Requests().size() == 1; }))
        << "no update came";
    EXPECT_GE(std::chrono::steady_clock::now() - ticked, interval) << "the update came early";
}

// Moved to a monitor of 150 %: the window goes where Windows suggests, and every control keeps
// its place and size of the form, scaled.
TEST_F(Win32MainWindow, FollowsAChangeOfDpi) {
    store_.Store("secret");
    Open("");
    HWND main = FindWindowW(L"Tfmmain", nullptr);
    RECT suggested{40, 70, 940, 500};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT frame{};
    GetWindowRect(main, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, MulDiv(fmmain_form::kWindow.contentWidth, 144, 96));
    EXPECT_EQ(client.bottom, MulDiv(fmmain_form::kWindow.contentHeight, 144, 96));
    RECT pass{};
    GetWindowRect(Control(L"secret"), &pass);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&pass), 2);
    const FormControl& form = fmmain_form::ed_pass;
    EXPECT_EQ(pass.left, MulDiv(form.left, 144, 96));
    EXPECT_EQ(pass.top, MulDiv(form.top, 144, 96));
    EXPECT_EQ(pass.right - pass.left, MulDiv(form.width, 144, 96));
}

}  // namespace
}  // namespace tolvex::shell::win32
