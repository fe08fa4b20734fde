// version-probe EXE: prints the version information of a Windows executable as Explorer reads
// it, one KEY=VALUE a line in UTF-8: the fixed file and product versions, then the strings of
// its first translation.
#include <windows.h>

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: version-probe EXE\n", stderr);
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<char> info(size);
    // A size of 0 means there is nothing to read, and testing it first keeps the empty buffer from
    // being passed on.
    if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::fputs("version-probe: no version information\n", stderr);
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers VerQueryValueW gives back point into info, so info must stay alive and
    // unchanged until the last Print.
    if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) return 1;
    Print("FileVersion(fixed)", Quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    Print("ProductVersion(fixed)", Quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS));

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    // The block is an array of language and code page pairs. The length test makes sure that there
    // is a first pair, the only one used.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation)) {
        return 1;
    }
    wchar_t block[32];
    // Both numbers are padded to four hex digits: 0x0409 and 0x04b0 give
    // \StringFileInfo\040904b0\, 25 characters and the terminator, within the 32 of block.
    swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->codePage);
    Print("Translation", tolvex::win32::Utf16ToUtf8(block + 16).substr(0, 8));
    for (const wchar_t* key :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        const std::wstring path = std::wstring(block) + key;
        // A string the executable lacks is printed as (none) and does not change the exit code.
        const bool found =
            VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length);
        Print(tolvex::win32::Utf16ToUtf8(key),
              found ? tolvex::win32::Utf16ToUtf8(value) : std::string("(none)"));
    }
    return 0;
}
