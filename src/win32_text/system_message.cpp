/*
 * Fetches Windows' text for an error number, in English if possible, and trims it for use inside a
 * longer message.
 */
#include "system_message.h"

#include <windows.h>

#include "utf16_text.h"

namespace tolvex::win32 {
namespace {

std::wstring MessageIn(DWORD error, DWORD language) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, hence the pointer's address as argument and LocalFree
    // afterwards. No insert values are passed, so placeholders must stay unexpanded.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message(buffer, length);
    ::LocalFree(buffer);
    return message;
}

}  // namespace

std::string SystemMessage(unsigned long error) {
    std::wstring message = MessageIn(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (message.empty()) message = MessageIn(error, 0);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    // Tested after trimming, so a text of nothing but line ends counts as none.
    if (message.empty()) return "Unknown error " + std::to_string(error);
    return Utf16ToUtf8(message);
}

}  // namespace tolvex::win32
