// Two running copies saving one settings file at once, each reading the file back after every
// save. Every read sees a whole file. On POSIX no save fails: a save in progress is never taken
// for a killed one's leftover. Windows refuses to replace a file that another handle holds open
// (Wine always, Windows depending on version), and to open one that a save is replacing, so there
// a save or a read waits for the other copy's hold to end, and fails, with the usual messages and
// nothing else, only when it outlasts the wait, as it may on a loaded machine.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ini_file.h"
#include "ini_prop_storage.h"
#include "settings_failure.h"
#include "test_files.h"
#include "whole_file.h"

namespace tolvex::settings {
namespace {

constexpr int kSavesPerCopy = 1000;

TEST(ConcurrentSaves, NeitherTearTheFileNorFailOutsideAnOverlap) {
    testing::TempDir dir;
    const IniPropStorage Inifile{dir / "tolvex.ini", "tolvex"};
    // Long values make each save take long enough for the two to overlap often.
    const std::string filler(64, 'v');
    std::map<std::string, int> failures;
    std::mutex failuresMutex;
    std::atomic<int> torn = 0;
    const auto copy = [&](const char* key) {
        for (int save = 0; save < kSavesPerCopy; ++save) {
            try {
                Inifile.WriteString(key, filler + std::to_string(save));
                const std::string text = ReadWholeFile(Inifile.IniFileName).value_or("");
                if (IniFile::Parse(text).Text() != text || !text.starts_with("[tolvex]\r\n"))
                    ++torn;
            } catch (const SettingsFailure& failure) {
                const std::lock_guard lock(failuresMutex);
                ++failures[failure.what()];
            }
        }
    };
    std::thread a(copy, "account");
    std::thread b(copy, "userdomain");
    a.join();
    b.join();
    EXPECT_EQ(torn, 0);
    std::string summary;
    int failed = 0;
    for (const auto& [message, count] : failures) {
        failed += count;
        summary += std::to_string(count) + " x " + message + "\n";
    }
#ifdef _WIN32
    const std::string path = testing::Utf8(Inifile.IniFileName);
    failures.erase("Unable to open file \"" + path + "\"");
    failures.erase("Unable to create file \"" + path + "\"");
    EXPECT_TRUE(failures.empty()) << summary;
    RecordProperty("failedSaves", failed);
#else
    EXPECT_EQ(failed, 0) << "of " << 2 * kSavesPerCopy << " saves:\n" << summary;
#endif
}

}  // namespace
}  // namespace tolvex::settings
