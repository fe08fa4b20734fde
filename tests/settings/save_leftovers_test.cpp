// A save that was killed part-way leaves its temporary file beside the settings file; the next
// save removes such files, and only those.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "ini_prop_storage.h"
#include "test_files.h"
#include "whole_file_parts.h"

namespace tolvex::settings {
namespace {

using testing::ListDirectory;
using testing::TempDir;
using testing::WriteFile;

// Holds a file as a save in progress holds its temporary file.
class HeldAsSaving {
  public:
#ifdef _WIN32
    explicit HeldAsSaving(const std::filesystem::path& path)
        : handle_(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    ~HeldAsSaving() { ::CloseHandle(handle_); }

  private:
    HANDLE handle_;
#else
    explicit HeldAsSaving(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~HeldAsSaving() { ::close(fd_); }

  private:
    int fd_;
#endif
};

TEST(SaveLeftovers, NextSaveRemovesOnlyAbandonedTemporaryFiles) {
    TempDir dir;
    const std::string kept[] = {
        ".tolvex.ini.12345678",    // eight digits
        ".tolvex.ini.1234567890",  // ten digits
        ".tolvex.ini.12345678x",  ".tolvex.ini.bak",       "tolvex.ini.123456789",
        ".other.ini.123456789",   ".Tolvex.ini.123456789",
        ".tolvex.ini.555555555",  // a save in progress
    };
    for (const std::string& name : kept) WriteFile(dir / name, "not ours");
    WriteFile(dir / ".tolvex.ini.000000042", "killed");
    WriteFile(dir / ".tolvex.ini.987654321", "killed");
    {
        const HeldAsSaving inProgress(dir / ".tolvex.ini.555555555");
        IniPropStorage{dir / "tolvex.ini", "tolvex"}.WriteString("account", "me");
    }

    // Listed once the save in progress has let its file go: one that the cleanup had opened
    // for deletion would be gone only then.
    EXPECT_EQ(ListDirectory(dir.Path()),
              ".Tolvex.ini.123456789 .other.ini.123456789 .tolvex.ini.12345678 "
              ".tolvex.ini.1234567890 .tolvex.ini.12345678x .tolvex.ini.555555555 "
              ".tolvex.ini.bak tolvex.ini tolvex.ini.123456789 ");
}

// Whatever number the name's source gives, short ones too, the name has nine digits and a
// killed save's file of that name is cleaned up.
TEST(SaveLeftovers, EveryNameASaveMayPickIsOneTheCleanupKnows) {
    TempDir dir;
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, ".tolvex.ini.000000000"},
        {7, ".tolvex.ini.000000007"},
        {42, ".tolvex.ini.000000042"},
        {123456789, ".tolvex.ini.123456789"},
        {1'000'000'042, ".tolvex.ini.000000042"},
        {~std::uint64_t{0}, ".tolvex.ini.709551615"},
    };
    for (const auto& [number, name] : cases) {
        const auto temporary =
            TemporaryNames(dir / "tolvex.ini", [number = number] { return number; }).Next();
        EXPECT_EQ(temporary, dir / name);
        WriteFile(temporary, "killed");
    }
    IniPropStorage{dir / "tolvex.ini", "tolvex"}.WriteString("account", "me");
    EXPECT_EQ(ListDirectory(dir.Path()), "tolvex.ini ");
}

}  // namespace
}  // namespace tolvex::settings
