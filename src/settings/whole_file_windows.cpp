// The settings file on Windows, through the wide-character calls, so that a path in any
// language works. These calls never translate line ends or stop at a Ctrl-Z byte, as the C
// runtime's text mode would.
#include <windows.h>

#include <utility>

#include "utf16_text.h"
#include "whole_file.h"
#include "whole_file_parts.h"

namespace tolvex::settings {
namespace {

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&&) = delete;
    ~Handle() { Close(); }
    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (IsOpen()) ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    }

  private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        // Settings files are small; the cap only keeps each call within a DWORD.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr)) return false;
        content.remove_prefix(written);
    }
    return true;
}

// A new file beside target, held open until it has taken target's place: a save that can open
// such a file for itself alone knows that the save which made it was killed. Sharing deletion
// lets the move below rename it while it is open.
std::pair<FilePath, Handle> CreateTemporaryBeside(const FilePath& target) {
    TemporaryNames names(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        FilePath temporary = names.Next();
        Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.IsOpen()) return {temporary, std::move(file)};
        if (::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return {FilePath(), Handle(INVALID_HANDLE_VALUE)};
}

}  // namespace

std::vector<FilePath> NamesIn(const FilePath& folder) {
    std::vector<FilePath> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

std::string PathText(const FilePath& path) { return win32::Utf16ToUtf8(path); }

void RemoveIfAbandoned(const FilePath& path) {
    // Opening for itself alone fails while any other handle is open, the save's own included.
    Handle file(::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

std::optional<std::string> ReadWholeFile(const FilePath& path) {
    // Other readers may share the file, and a save may replace it meanwhile; writers may not.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        FailToOpen(path);
    }
    // A pipe or a device would never end, or never answer.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) FailToOpen(path);
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) FailToOpen(path);
        if (got == 0) return content;
        if (content.size() + got > kMaxSettingsFileSize) FailToOpen(path);
        content.append(buffer, got);
    }
}

void ReplaceWholeFile(const FilePath& path, std::string_view content) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND) FailToCreate(path);
    } else if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        // The move below would replace even a read-only file; refuse as a write in place would.
        FailToCreate(path);
    }

    auto [temporary, file] = CreateTemporaryBeside(path);
    if (!file.IsOpen()) FailToCreate(path);
    // The move's write-through flag makes the rename durable; the flush does so for the bytes.
    // ReplaceFileW is not used: it leaves a stray temporary file behind when it fails.
    const bool replaced = WriteAll(file.Get(), content) && ::FlushFileBuffers(file.Get()) &&
                          ::MoveFileExW(temporary.c_str(), path.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    file.Close();
    if (!replaced) {
        ::DeleteFileW(temporary.c_str());
        FailToCreate(path);
    }
    RemoveLeftoversBeside(path);
}

}  // namespace tolvex::settings
