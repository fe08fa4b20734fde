// The settings file on a Windows file system: bytes kept exactly (no text mode), paths in any
// language, the read-only attribute, readers that hold the file while it is saved, and a path
// that names no disk file.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include "ini_prop_storage.h"
#include "settings_failure.h"
#include "test_files.h"

namespace tolvex::settings {
namespace {

using testing::ListDirectory;
using testing::ReadFile;
using testing::TempDir;
using testing::Utf8;
using testing::WriteFile;

std::string FailureOfWrite(const IniPropStorage& Inifile) {
    try {
        Inifile.WriteString("account", "new");
    } catch (const SettingsFailure& failure) {
        return failure.what();
    }
    return "(no failure)";
}

class SettingsFileOnWindows : public ::testing::Test {
  protected:
    TempDir dir_;
    std::filesystem::path ini_ = dir_ / "tolvex.ini";
    IniPropStorage Inifile{ini_, "tolvex"};
};

TEST_F(SettingsFileOnWindows, CrLfAndCtrlZAreReadAndWrittenExactly) {
    // The C runtime's text mode would write "\r\r\n" and stop reading at the Ctrl-Z byte.
    WriteFile(ini_,
              "[tolvex]\r\naccount=a\x1A"
              "b\r\n[other]\nkey=c\r\n");
    EXPECT_EQ(Inifile.ReadString("account", ""),
              "a\x1A"
              "b");
    EXPECT_EQ(Inifile.ReadString("userdomain", "absent"), "absent");
    Inifile.WriteString("userdomain", "host");
    EXPECT_EQ(ReadFile(ini_),
              "[tolvex]\r\naccount=a\x1A"
              "b\r\nuserdomain=host\r\n\r\n[other]\r\nkey=c\r\n");
}

TEST_F(SettingsFileOnWindows, PathInAnyLanguage) {
    const std::filesystem::path folder = dir_.Path() / std::filesystem::path(u8"設定 ünïcode");
    std::filesystem::create_directory(folder);
    const IniPropStorage inFolder{folder / "tolvex.ini", "tolvex"};
    inFolder.WriteString("account", "網");
    EXPECT_EQ(inFolder.ReadString("account", ""), "網");
    EXPECT_EQ(ReadFile(folder / "tolvex.ini"), "[tolvex]\r\naccount=網\r\n");

    // The failure names the path in UTF-8, as every text of the program is.
    ASSERT_TRUE(::SetFileAttributesW((folder / "tolvex.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(FailureOfWrite(inFolder),
              "Unable to create file \"" + Utf8(folder / "tolvex.ini") + "\"");
    ::SetFileAttributesW((folder / "tolvex.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SettingsFileOnWindows, ReadOnlyAttributeFailsSaveAndKeepsContent) {
    WriteFile(ini_, "[tolvex]\r\naccount=old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(ini_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(FailureOfWrite(Inifile), "Unable to create file \"" + Utf8(ini_) + "\"");
    EXPECT_EQ(ReadFile(ini_), "[tolvex]\r\naccount=old\r\n");
    EXPECT_EQ(ListDirectory(dir_.Path()), "tolvex.ini ");
    ::SetFileAttributesW(ini_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Whether Windows lets a file be replaced while a reader holds it depends on the reader's
// sharing and on the Windows version (Wine never does). Either the save goes through, or it
// fails with the usual message; the old content stays whole and no temporary file is left.
void ExpectSavedOrRefusedWhole(const IniPropStorage& Inifile, const std::filesystem::path& dir) {
    const std::string failure = FailureOfWrite(Inifile);
    if (failure == "(no failure)") {
        EXPECT_EQ(ReadFile(Inifile.IniFileName), "[tolvex]\r\naccount=new\r\n");
    } else {
        EXPECT_EQ(failure, "Unable to create file \"" + Utf8(Inifile.IniFileName) + "\"");
        EXPECT_EQ(ReadFile(Inifile.IniFileName), "[tolvex]\r\naccount=old\r\n");
    }
    EXPECT_EQ(ListDirectory(dir), "tolvex.ini ");
}

TEST_F(SettingsFileOnWindows, ReaderHoldingTheFileDuringASave) {
    WriteFile(ini_, "[tolvex]\r\naccount=old\r\n");
    // As another running copy loading its settings holds it.
    const HANDLE copy =
        ::CreateFileW(ini_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(copy, INVALID_HANDLE_VALUE);
    ExpectSavedOrRefusedWhole(Inifile, dir_.Path());
    ::CloseHandle(copy);

    WriteFile(ini_, "[tolvex]\r\naccount=old\r\n");
    // As an editor holds it through the C runtime, which shares reading and writing only.
    std::FILE* editor = ::_wfopen(ini_.c_str(), L"rb");
    ASSERT_NE(editor, nullptr);
    ExpectSavedOrRefusedWhole(Inifile, dir_.Path());
    std::fclose(editor);
}

TEST_F(SettingsFileOnWindows, WriterHoldingTheFileFailsTheRead) {
    WriteFile(ini_, "[tolvex]\r\naccount=old\r\n");
    const HANDLE writer = ::CreateFileW(ini_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    try {
        Inifile.ReadString("account", "");
        ADD_FAILURE() << "the read went through a writer's exclusive hold";
    } catch (const SettingsFailure& failure) {
        EXPECT_EQ(failure.what(), "Unable to open file \"" + Utf8(ini_) + "\"");
    }
    ::CloseHandle(writer);
}

// A named pipe whose server never writes: a read that takes it for a file blocks for good.
TEST_F(SettingsFileOnWindows, APipeIsNoSettingsFile) {
    const std::wstring pipe =
        L"\\\\.\\pipe\\tolvex-settings-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                                             4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    auto read = std::async(std::launch::async, [&pipe] {
        try {
            IniPropStorage{pipe, "tolvex"}.ReadString("account", "");
        } catch (const SettingsFailure& failure) {
            return std::string(failure.what());
        }
        return std::string("(no failure)");
    });
    const bool ended = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Lets a read that blocks end, so that the test ends too.
    ::CloseHandle(server);
    EXPECT_TRUE(ended) << "the read blocks on the pipe";
    EXPECT_EQ(read.get(), "Unable to open file \"" + Utf8(pipe) + "\"");
}

}  // namespace
}  // namespace tolvex::settings
