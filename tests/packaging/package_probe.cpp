// package-probe COMMAND: what the packaging tests need to see of Windows, one KEY=VALUE a line
// in UTF-8 on stdout.
//   version EXE        the executable's version information as Explorer reads it: the fixed
//                      file and product versions, then the strings of its first translation
//   credential TARGET  whether the current user's generic credential TARGET exists (exists=1
//                      or exists=0)
//   press-button CLASS presses the one push button of the running top-level window of that
//                      class (pressed=1, or pressed=0 when there is none yet), as a click would;
//                      keys typed at a window Wine is still giving the focus to are lost
#include <windows.h>
// after windows.h, whose types it uses
#include <wincred.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utf16_text.h"

namespace {

void Print(const std::string& key, const std::string& value) {
    const std::string line = key + "=" + value + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string Quad(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
           std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

int Version(const wchar_t* exe) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
    std::vector<char> info(size);
    if (size == 0 || !GetFileVersionInfoW(exe, 0, size, info.data())) {
        std::fputs("package-probe: no version information\n", stderr);
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) return 1;
    Print("FileVersion(fixed)", Quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    Print("ProductVersion(fixed)", Quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS));

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation)) {
        return 1;
    }
    wchar_t block[32];
    swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->codePage);
    Print("Translation", tolvex::win32::Utf16ToUtf8(block + 16).substr(0, 8));
    for (const wchar_t* key :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        const std::wstring path = std::wstring(block) + key;
        const bool found =
            VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length);
        Print(tolvex::win32::Utf16ToUtf8(key),
              found ? tolvex::win32::Utf16ToUtf8(value) : std::string("(none)"));
    }
    return 0;
}

int Credential(const wchar_t* target) {
    CREDENTIALW* credential = nullptr;
    const bool exists = CredReadW(target, CRED_TYPE_GENERIC, 0, &credential);
    if (exists) CredFree(credential);
    Print("exists", exists ? "1" : "0");
    return 0;
}

// Keeps the first push button (not a check box, which is a button too) in *found.
BOOL CALLBACK FindPushButton(HWND child, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    const auto type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
    if (lstrcmpiW(name, L"Button") != 0 || (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)) {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

int PressButton(const wchar_t* windowClass) {
    HWND button = nullptr;
    if (const HWND window = FindWindowW(windowClass, nullptr)) {
        EnumChildWindows(window, FindPushButton, reinterpret_cast<LPARAM>(&button));
    }
    // Posted: the client answers only once its update is over.
    Print("pressed", button && PostMessageW(button, BM_CLICK, 0, 0) ? "1" : "0");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc == 3 ? argv[1] : L"";
    if (command == L"version") return Version(argv[2]);
    if (command == L"credential") return Credential(argv[2]);
    if (command == L"press-button") return PressButton(argv[2]);
    std::fputs("usage: package-probe version EXE | credential TARGET | press-button CLASS\n",
               stderr);
    return 2;
}
