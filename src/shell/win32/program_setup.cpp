#include "program_setup.h"

#include <windows.h>

#include <stdexcept>

#include "system_message.h"
#include "utf16_text.h"

namespace tolvex::shell::win32 {

using tolvex::win32::Utf16ToUtf8;
using tolvex::win32::Utf8ToUtf16;

namespace {

// The settings file lies beside it: without it, there is no place for them.
settings::FilePath ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            throw std::runtime_error("Unable to find the program's own file: " +
                                     tolvex::win32::SystemMessage(GetLastError()));
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// One of the user's regional settings, such as the date separator; empty when Windows has none.
std::string LocaleText(LCTYPE item) {
    wchar_t text[16];
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, std::size(text));
    // The length includes the terminator: "/" gives 2 and one character is kept, while 0 means
    // failure.
    return length > 1 ? Utf16ToUtf8(std::wstring_view(text, length - 1)) : std::string();
}

update::TimeStampFormat UserTimeStampFormat() {
    update::TimeStampFormat format;
    if (std::string date = LocaleText(LOCALE_SDATE); !date.empty()) format.dateSeparator = date;
    if (std::string time = LocaleText(LOCALE_STIME); !time.empty()) format.timeSeparator = time;
    return format;
}

update::LocalDateTime LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

}  // namespace

ShellSetup ProgramSetup() {
    return shell::ProgramSetup(ExecutablePath(), LocalNow, UserTimeStampFormat());
}

}  // namespace tolvex::shell::win32
