// win32-probe COMMAND: reads the running Windows client from outside, as the end-to-end test's
// eyes where X cannot see (the controls inside a window are no X windows under Wine), and
// plays Explorer's part where the test needs it. One line per fact, UTF-8, on stdout.
//   window CLASS     the top-level window of that class (Tfmmain, Tfmabout, #32770)
//   icons CLASS      whether that window itself holds a small and a big icon, each 1 or 0
//                    (a class icon does not count: task bars ask the window)
//   controls         the main window's controls: name, screen rectangle, shown, enabled,
//                    ticked, text
//   captions WINDOW  for each control of WINDOW (Tfmmain, Tfmabout, or dialog: the open
//                    message dialog), the width its caption needs in the control's own font
//                    and the width it has, and the height its line lacks; fails when a caption
//                    is cut or a control reaches past the window's client area
//   limit NAME       how many characters the field NAME takes (EM_GETLIMITTEXT; the edit inside
//                    a combo box for a combo box)
//   dialog           the program's open message dialog: title, text, buttons
//   password         the client's password in the Credential Manager, or nothing
//   restart-shell    takes the program's tray icon away and announces a new task bar, as a
//                    restart of Explorer does
//   end-session      sends the main window what Windows sends at a log-off: the query, which
//                    must be granted, then the end itself
//   taskbar-close    sends the main window what the task bar's close command sends
//   record-url FILE URL
//                    a recording fake of the shell's handler of web addresses: adds URL and a
//                    line end to FILE
#include <windows.h>
// after windows.h, whose types it uses
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "fmmain_form.h"
#include "shell_setup.h"
#include "utf16_text.h"

namespace {

using tolvex::win32::Utf16ToUtf8;

void Print(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// CR and LF shown as \r and \n, so that each fact stays on its line.
std::string Escaped(std::wstring_view text) {
    std::string out;
    for (const char c : Utf16ToUtf8(text)) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring Text(HWND window) {
    wchar_t text[1024];
    const LRESULT length =
        SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return std::wstring(text, static_cast<std::size_t>(length));
}

std::string Rect(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
}

HWND MainWindow() { return FindWindowW(L"Tfmmain", nullptr); }

// The child of parent that window is or lies in (the edit inside a combo box counts as the box).
HWND ChildOf(HWND parent, HWND window) {
    while (window != nullptr && GetParent(window) != parent) window = GetParent(window);
    return window;
}

// The form names of the main window's controls, in the order they were made (the tab order).
std::string NameOf(HWND main, HWND control) {
    int index = 0;
    for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        if (child == control) break;
    }
    const auto& order = tolvex::shell::fmmain_form::kControls;
    return index < static_cast<int>(std::size(order)) ? order[index]->name : "none";
}

int ShowWindowFacts(const wchar_t* windowClass) {
    HWND window = FindWindowW(windowClass, nullptr);
    if (window == nullptr) {
        Print("none");
        return 1;
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    RECT frame;
    GetWindowRect(window, &frame);
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    Print("title=" + Escaped(Text(window)));
    Print("visible=" + std::to_string(IsWindowVisible(window) ? 1 : 0));
    Print("iconic=" + std::to_string(IsIconic(window) ? 1 : 0));
    Print("enabled=" + std::to_string(IsWindowEnabled(window) ? 1 : 0));
    Print("active=" + std::to_string(thread.hwndActive == window ? 1 : 0));
    Print("frame=" + Rect(frame));
    Print("client=" + Rect(client));
    RECT workArea;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    Print("workarea=" + Rect(workArea));
    HWND main = MainWindow();
    Print("focus=" + (ChildOf(main, thread.hwndFocus) != nullptr
                          ? NameOf(main, ChildOf(main, thread.hwndFocus))
                          : Escaped(Text(thread.hwndFocus))));
    return 0;
}

int ShowControls() {
    HWND main = MainWindow();
    if (main == nullptr) return 1;
    for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        const bool checked = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Print(NameOf(main, child) + " " + Rect(r) + " " + (IsWindowVisible(child) ? "1" : "0") +
              " " + (IsWindowEnabled(child) ? "1" : "0") + " " + (checked ? "1" : "0") + " " +
              Escaped(Text(child)));
    }
    return 0;
}

// What only the client's own process can read (a control's caption in its font, a window's
// icons), read there by win32-caption-hook.dll (beside the probe), hooked into the client's
// thread while the probe asks.
class CaptionMeter {
  public:
    explicit CaptionMeter(HWND window) {
        HMODULE hook = LoadLibraryW(L"win32-caption-hook.dll");
        auto* procedure = reinterpret_cast<HOOKPROC>(
            reinterpret_cast<void (*)()>(GetProcAddress(hook, "MeasureCaptionHook")));
        if (procedure != nullptr) {
            hook_ = SetWindowsHookExW(WH_CALLWNDPROC, procedure, hook,
                                      GetWindowThreadProcessId(window, nullptr));
        }
    }
    ~CaptionMeter() {
        if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    }
    CaptionMeter(const CaptionMeter&) = delete;
    CaptionMeter& operator=(const CaptionMeter&) = delete;
    bool Hooked() const { return hook_ != nullptr; }

    int Needs(HWND control) const { return Ask(control, L"TolvexMeasureCaption"); }
    // The window's own icons: 1 for the small one plus 2 for the big one.
    int Icons(HWND window) const { return Ask(window, L"TolvexReadIcons"); }

  private:
    // The hook answers the registered message in the window's property of the same name.
    static int Ask(HWND window, const wchar_t* question) {
        RemovePropW(window, question);
        SendMessageW(window, RegisterWindowMessageW(question), 0, 0);
        return static_cast<int>(reinterpret_cast<INT_PTR>(RemovePropW(window, question)));
    }

    HHOOK hook_ = nullptr;
};

HWND MessageDialog();

int ShowIcons(const wchar_t* windowClass) {
    HWND window = FindWindowW(windowClass, nullptr);
    if (window == nullptr) return 2;
    const CaptionMeter meter(window);
    if (!meter.Hooked()) return 2;
    const int icons = meter.Icons(window);
    Print(std::string(icons & 1 ? "1" : "0") + " " + (icons & 2 ? "1" : "0"));
    return 0;
}

int ShowCaptions(const std::wstring& which) {
    HWND window = which == L"dialog" ? MessageDialog() : FindWindowW(which.c_str(), nullptr);
    if (window == nullptr) return 2;
    const CaptionMeter meter(window);
    if (!meter.Hooked()) {
        Print("cannot hook win32-caption-hook.dll into the client");
        return 2;
    }
    HWND main = MainWindow();
    RECT area;
    GetClientRect(window, &area);
    int cut = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        const int answer = meter.Needs(child);
        const int needs = answer & 0xffff;
        const int heightShort = answer >> 16;
        const bool inside = place.left >= 0 && place.top >= 0 && place.right <= area.right &&
                            place.bottom <= area.bottom;
        const bool fits = needs <= place.right - place.left && heightShort == 0 && inside;
        cut += fits ? 0 : 1;
        const std::string name = window == main ? NameOf(main, child) : Escaped(Text(child));
        Print(name + " needs=" + std::to_string(needs) +
              " has=" + std::to_string(place.right - place.left) +
              (heightShort == 0 ? "" : " lacks-height=" + std::to_string(heightShort)) +
              (inside ? "" : " outside") + (fits ? "" : " CUT"));
    }
    return cut == 0 ? 0 : 1;
}

int ShowLimit(const std::wstring& name) {
    HWND main = MainWindow();
    if (main == nullptr) return 2;
    for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (NameOf(main, child) != Utf16ToUtf8(name)) continue;
        HWND edit = FindWindowExW(child, nullptr, L"Edit", nullptr);
        const LRESULT limit = SendMessageW(edit != nullptr ? edit : child, EM_GETLIMITTEXT, 0, 0);
        Print(std::to_string(static_cast<unsigned long>(limit)));
        return 0;
    }
    return 2;
}

// The program's message dialogs are of the dialog class; the About window is not.
HWND MessageDialog() {
    HWND main = MainWindow();
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    HWND dialog = nullptr;
    while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(dialog, &owner);
        if (owner == process && IsWindowVisible(dialog)) break;
    }
    return dialog;
}

int ShowDialog() {
    HWND dialog = MessageDialog();
    if (dialog == nullptr) {
        Print("none");
        return 1;
    }
    Print("title=" + Escaped(Text(dialog)));
    std::string buttons;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t windowClass[32];
        GetClassNameW(child, windowClass, std::size(windowClass));
        const std::wstring text = Text(child);
        if (std::wstring_view(windowClass) == L"Button") {
            const bool isDefault = (GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
            buttons += (buttons.empty() ? "" : "|") + Escaped(text) + (isDefault ? "*" : "");
        } else if (!text.empty()) {
            Print("text=" + Escaped(text));
        }
    }
    Print("buttons=" + buttons);
    return 0;
}

int ShowPassword() {
    const auto found = tolvex::shell::ProgramSecretStore()->Lookup();
    if (found.result != tolvex::settings::SecretLookup::Result::Found) return 1;
    Print(found.password);
    return 0;
}

int RestartShell() {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = FindWindowW(L"TolvexTrayIcon", nullptr);
    icon.uID = 1;
    if (icon.hWnd == nullptr || !Shell_NotifyIconW(NIM_DELETE, &icon)) {
        Print("no tray icon to take away");
        return 1;
    }
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    return 0;
}

int TaskbarClose() {
    HWND main = MainWindow();
    if (main == nullptr) {
        Print("no main window");
        return 1;
    }
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

int EndSession() {
    HWND main = MainWindow();
    if (main == nullptr) {
        Print("no main window");
        return 1;
    }
    if (SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == FALSE) {
        Print("the client refused to end the session");
        return 1;
    }
    SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    return 0;
}

int RecordUrl(const wchar_t* file, const wchar_t* url) {
    FILE* record = _wfopen(file, L"ab");
    if (record == nullptr) return 1;
    const std::string line = Utf16ToUtf8(url) + "\n";
    std::fwrite(line.data(), 1, line.size(), record);
    return std::fclose(record) == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view command = argc >= 2 ? argv[1] : L"";
    if (command == L"window" && argc == 3) return ShowWindowFacts(argv[2]);
    if (command == L"controls") return ShowControls();
    if (command == L"captions" && argc == 3) return ShowCaptions(argv[2]);
    if (command == L"icons" && argc == 3) return ShowIcons(argv[2]);
    if (command == L"limit" && argc == 3) return ShowLimit(argv[2]);
    if (command == L"dialog") return ShowDialog();
    if (command == L"password") return ShowPassword();
    if (command == L"restart-shell") return RestartShell();
    if (command == L"end-session") return EndSession();
    if (command == L"taskbar-close") return TaskbarClose();
    if (command == L"record-url" && argc == 4) return RecordUrl(argv[2], argv[3]);
    std::fputs(
        "usage: win32-probe window CLASS | icons CLASS | controls | captions WINDOW |"
        " limit NAME | dialog | password | restart-shell | end-session | taskbar-close |"
        " record-url FILE URL\n",
        stderr);
    return 2;
}
