// The settings file on Windows, through the wide-character calls, so that a path in any
// language works. These calls never translate line ends or stop at a Ctrl-Z byte, as the C
// runtime's text mode would.
#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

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

// How long a save or a read waits for another process's hold on the file to end: a running
// copy reads the file in well under a millisecond, but Windows before version 1709, other file
// systems than NTFS and Wine refuse to replace a file while any handle holds it, and nobody may
// open a file that a save is replacing this instant.
constexpr ULONGLONG kHeldFileWaitMs = 250;

// Calls attempt until it succeeds, fails other than by a hold on the file, or the wait is up.
template <typename Attempt>
bool RetryWhileHeld(Attempt attempt) {
    const ULONGLONG start = ::GetTickCount64();
    while (!attempt()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
        if (::GetTickCount64() - start >= kHeldFileWaitMs) return false;
        ::Sleep(1);
    }
    return true;
}

// Gives the open file the name target, replacing the file there while readers that share
// deletion hold it, as Windows 10 1709 and later do on NTFS ("POSIX semantics"): the readers
// keep reading the old content. Elsewhere the call is refused as not supported, and false is
// returned with the error.
bool RenameReplacingHeldFile(HANDLE file, const FilePath& target) {
    // FileRenameInfoEx and its flags, which the headers give only for newer targets.
    constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    constexpr DWORD kReplaceIfExists = 0x1;
    constexpr DWORD kPosixSemantics = 0x2;
    const std::wstring& name = target;
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> storage(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    info->Flags = kReplaceIfExists | kPosixSemantics;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, name.data(), nameBytes);
    return ::SetFileInformationByHandle(file, kFileRenameInfoEx, info,
                                        static_cast<DWORD>(storage.size()));
}

// Puts the written file in target's place.
bool TakePlace(HANDLE file, const FilePath& temporary, const FilePath& target) {
    if (RenameReplacingHeldFile(file, target)) return true;
    const DWORD error = ::GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
        error != ERROR_INVALID_FUNCTION) {
        ::SetLastError(error);
        return false;
    }
    // The move's write-through flag makes the rename durable.
    return RetryWhileHeld([&] {
        return ::MoveFileExW(temporary.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
}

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
// lets the move below rename it while it is open; deletion access lets it rename itself.
std::pair<FilePath, Handle> CreateTemporaryBeside(const FilePath& target) {
    TemporaryNames names(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        FilePath temporary = names.Next();
        Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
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
    HANDLE opened = INVALID_HANDLE_VALUE;
    RetryWhileHeld([&] {
        opened = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return opened != INVALID_HANDLE_VALUE;
    });
    Handle file(opened);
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
    // The flush makes the bytes durable before they take the old ones' place. ReplaceFileW is
    // not used: it works in steps, may leave the old file under another name when a step
    // fails, and refuses a file that a reader holds all the same.
    const bool replaced = WriteAll(file.Get(), content) && ::FlushFileBuffers(file.Get()) &&
                          TakePlace(file.Get(), temporary, path);
    file.Close();
    if (!replaced) {
        ::DeleteFileW(temporary.c_str());
        FailToCreate(path);
    }
    RemoveLeftoversBeside(path);
}

}  // namespace tolvex::settings
