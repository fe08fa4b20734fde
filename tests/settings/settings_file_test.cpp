// The settings file on a real file system: creation, modes, links, atomic replacement and the
// failures that permission bits cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>

#include "ini_prop_storage.h"
#include "settings_failure.h"
#include "test_files.h"
#include "unprivileged.h"

namespace tolvex::settings {
namespace {

using testing::ListDirectory;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

class SettingsFile : public ::testing::Test {
  protected:
    TempDir dir_;
    std::filesystem::path ini_ = dir_ / "tolvex.ini";
    IniPropStorage Inifile{ini_, "tolvex"};
};

TEST_F(SettingsFile, MissingFileReadsAbsentAndStaysMissing) {
    EXPECT_EQ(Inifile.ReadString("maindomain", "absent"), "absent");
    EXPECT_EQ(ListDirectory(dir_.Path()), "");
}

TEST_F(SettingsFile, EveryWriteRewritesAndLeavesOnlyTheOneFile) {
    // Writing an empty value to a missing file still creates it: every write rewrites.
    Inifile.WriteString("userdomain", "");
    EXPECT_EQ(ReadFile(ini_), "");
    Inifile.WriteString("account", "me");
    WriteFile(ini_, "[tolvex]\naccount = me\n");
    Inifile.WriteString("pass", "");
    EXPECT_EQ(ReadFile(ini_), "[tolvex]\r\naccount=me\r\n");
    EXPECT_EQ(ListDirectory(dir_.Path()), "tolvex.ini ");
}

TEST_F(SettingsFile, NewFileTakesTheUmask) {
    const mode_t previous = ::umask(027);
    Inifile.WriteString("account", "me");
    ::umask(previous);
    EXPECT_EQ(ModeOf(ini_), 0640u);
}

TEST_F(SettingsFile, ExistingFileKeepsItsPermissionBits) {
    WriteFile(ini_, "[tolvex]\r\n");
    ASSERT_EQ(::chmod(ini_.c_str(), 0604), 0);
    Inifile.WriteString("account", "me");
    EXPECT_EQ(ModeOf(ini_), 0604u);
}

TEST_F(SettingsFile, RootSavingKeepsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save a file that another user owns";
    // Owner and group apart: either one alone that differs from the saver's is kept too.
    const std::pair<uid_t, gid_t> owners[] = {{65534, 65534}, {0, 65534}, {65534, 0}};
    for (const auto& [uid, gid] : owners) {
        WriteFile(ini_, "[tolvex]\r\n");
        ASSERT_EQ(::chown(ini_.c_str(), uid, gid), 0);
        Inifile.WriteString("account", "me");
        struct stat status {};
        ASSERT_EQ(::stat(ini_.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, uid);
        EXPECT_EQ(status.st_gid, gid);
    }
}

TEST_F(SettingsFile, SymbolicLinkIsWrittenThrough) {
    std::filesystem::create_directory(dir_ / "real");
    WriteFile(dir_ / "real" / "settings.ini", "[tolvex]\r\naccount=old\r\n");
    std::filesystem::create_symlink("real/settings.ini", ini_);
    Inifile.WriteString("account", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(ini_));
    EXPECT_EQ(ReadFile(dir_ / "real" / "settings.ini"), "[tolvex]\r\naccount=new\r\n");
    EXPECT_EQ(ListDirectory(dir_ / "real"), "settings.ini ");
}

TEST_F(SettingsFile, DanglingSymbolicLinkGetsItsTargetCreated) {
    std::filesystem::create_symlink(dir_ / "elsewhere.ini", ini_);
    Inifile.WriteString("account", "me");
    EXPECT_TRUE(std::filesystem::is_symlink(ini_));
    EXPECT_EQ(ReadFile(dir_ / "elsewhere.ini"), "[tolvex]\r\naccount=me\r\n");
}

// The failure's message, or what the access gave.
template <typename Access>
std::string OutcomeOf(Access access) {
    try {
        return access();
    } catch (const SettingsFailure& failure) {
        return failure.what();
    }
}

// A device node of its own in the test's directory where the test may make one (as root), so
// that a wrong save replaces that and not the system's; else a link to the system's.
std::filesystem::path Device(const std::filesystem::path& dir, const char* name, unsigned minor) {
    const std::filesystem::path node = dir / name;
    if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0) {
        return node;
    }
    return std::filesystem::path("/dev") / name;
}

// The descriptors this process holds open.
int OpenDescriptors() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
}

struct FileKindCase {
    const char* name;
    std::function<void(const std::filesystem::path& ini)> make;
    const char* load;  // "open" for "Unable to open file ...", else the value read
    const char* save;  // "open", "create", or "saved"
};

void PrintTo(const FileKindCase& c, std::ostream* os) { *os << c.name; }

class FileKindAtThePath : public ::testing::TestWithParam<FileKindCase> {};

// Whatever lies at the path, loading and saving end at once, with a message where it is not a
// settings file, and leave it what it was: a save never puts a regular file in the place of
// anything else. Every descriptor they open is closed again.
TEST_P(FileKindAtThePath, LoadsAndSavesOnlyARegularFile) {
    TempDir dir;
    const std::filesystem::path ini = dir / "tolvex.ini";
    GetParam().make(ini);
    struct stat before {};
    ASSERT_EQ(::stat(ini.c_str(), &before), 0);
    const IniPropStorage Inifile{ini, "tolvex"};
    const auto message = [&ini](const std::string& kind) {
        if (kind == "open") return "Unable to open file \"" + ini.string() + "\"";
        if (kind == "create") return "Unable to create file \"" + ini.string() + "\"";
        return kind;
    };
    const int descriptors = OpenDescriptors();
    EXPECT_EQ(OutcomeOf([&] { return Inifile.ReadString("account", "absent"); }),
              message(GetParam().load));
    EXPECT_EQ(OutcomeOf([&] {
                  Inifile.WriteString("account", "me");
                  return std::string("saved");
              }),
              message(GetParam().save));
    EXPECT_EQ(OpenDescriptors(), descriptors);
    if (GetParam().save == std::string("saved")) return;
    struct stat after {};
    ASSERT_EQ(::stat(ini.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

const FileKindCase kFileKindCases[] = {
    {"RegularFile", [](const auto& ini) { WriteFile(ini, "[tolvex]\r\naccount=old\r\n"); }, "old",
     "saved"},
    {"LinkToRegularFile",
     [](const auto& ini) {
         WriteFile(ini.parent_path() / "real.ini", "[tolvex]\r\naccount=old\r\n");
         std::filesystem::create_symlink("real.ini", ini);
     },
     "old", "saved"},
    {"Fifo", [](const auto& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); }, "open", "open"},
    {"LinkToFifo",
     [](const auto& ini) {
         ASSERT_EQ(::mkfifo((ini.parent_path() / "fifo").c_str(), 0600), 0);
         std::filesystem::create_symlink("fifo", ini);
     },
     "open", "open"},
    {"Socket",
     [](const auto& ini) {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, ini.c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listener);
     },
     "open", "open"},
    // An empty device reads as an empty file, but is never replaced.
    {"LinkToNullDevice",
     [](const auto& ini) {
         std::filesystem::create_symlink(Device(ini.parent_path(), "null", 3), ini);
     },
     "absent", "create"},
    // A device that never ends is read only as far as a settings file could reach.
    {"LinkToZeroDevice",
     [](const auto& ini) {
         std::filesystem::create_symlink(Device(ini.parent_path(), "zero", 5), ini);
     },
     "open", "open"},
    {"Directory", [](const auto& ini) { std::filesystem::create_directory(ini); }, "open", "open"},
    {"LinkToDirectory",
     [](const auto& ini) {
         std::filesystem::create_directory(ini.parent_path() / "folder");
         std::filesystem::create_symlink("folder", ini);
     },
     "open", "open"},
    {"FileLongerThanAnySettingsFile",
     [](const auto& ini) {
         WriteFile(ini, "[tolvex]\r\naccount=" + std::string(17 << 20, 'x') + "\r\n");
     },
     "open", "open"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileKindAtThePath, ::testing::ValuesIn(kFileKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A child saves in a loop while this process reads the file, and is killed at a random moment;
// many times over. Every read, and the file the kill leaves, must hold the old or the new text
// whole, never a mix or a cut.
TEST_F(SettingsFile, ReadsAndKillsDuringSavesSeeOldOrNewContent) {
    // Long lines make writing the bytes a fair part of each save, so that a writer that is not
    // atomic gets caught.
    std::string filler = "[bulk]\r\n";
    for (int i = 0; i < 4; ++i) filler += "key=" + std::string(1 << 18, 'v') + "\r\n";
    const std::string textA = filler + "\r\n[tolvex]\r\naccount=A\r\n";
    const std::string textB = filler + "\r\n[tolvex]\r\naccount=B\r\n";
    WriteFile(ini_, textA);

    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 20; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            try {
                for (int save = 0;; ++save) {
                    Inifile.WriteString("account", save % 2 == 0 ? "B" : "A");
                    if (save == 0 && ::write(pipeFds[1], "s", 1) != 1) ::_exit(1);
                }
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        char saved;
        ASSERT_EQ(::read(pipeFds[0], &saved, 1), 1) << "the saving child failed";
        ::close(pipeFds[0]);
        const int reads = std::uniform_int_distribution<int>(1, 50)(random);
        for (int read = 0; read < reads; ++read) {
            const std::string content = ReadFile(ini_);
            ASSERT_TRUE(content == textA || content == textB)
                << "round " << round << ": a read saw " << content.size() << " bytes";
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        const std::string content = ReadFile(ini_);
        ASSERT_TRUE(content == textA || content == textB)
            << "round " << round << ": the kill left " << content.size() << " bytes";
    }
    // Kills part-way through a save leave its temporary file; the next save clears them away.
    Inifile.WriteString("account", "A");
    EXPECT_EQ(ListDirectory(dir_.Path()), "tolvex.ini ");
}

// What a failing probe run must print: the message and nothing else, no password.
void ExpectFailure(const testing::ProcessResult& result, const std::string& message) {
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(result.output, message + "\n");
}

class SettingsFileDenied : public SettingsFile {
  protected:
    void SetUp() override { testing::GiveToProbeUser(dir_.Path()); }

    void Seed(const std::string& text, mode_t mode) {
        WriteFile(ini_, text);
        testing::GiveToProbeUser(ini_);
        ASSERT_EQ(::chmod(ini_.c_str(), mode), 0);
    }

    testing::ProcessResult Save() {
        return testing::RunUnprivileged(
            {SETTINGS_PROBE, "save", exe_, "host", "tolvex.example", "me", "s3cret-pw", "1"});
    }

    const std::string exe_ = (dir_ / "tolvex-client").string();
    const std::string openFailure_ = "Unable to open file \"" + ini_.string() + "\"";
    const std::string createFailure_ = "Unable to create file \"" + ini_.string() + "\"";
};

TEST_F(SettingsFileDenied, UnreadableFileFailsLoadAndSave) {
    Seed("[tolvex]\r\naccount=old\r\n", 0200);
    ExpectFailure(testing::RunUnprivileged({SETTINGS_PROBE, "load", exe_, "tolvex.example"}),
                  openFailure_);
    ExpectFailure(Save(), openFailure_);
    ASSERT_EQ(::chmod(ini_.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(ini_), "[tolvex]\r\naccount=old\r\n");
}

TEST_F(SettingsFileDenied, ReadOnlyFileFailsSaveAndKeepsContent) {
    Seed("[tolvex]\r\naccount=old\r\n", 0444);
    ExpectFailure(Save(), createFailure_);
    EXPECT_EQ(ReadFile(ini_), "[tolvex]\r\naccount=old\r\n");
    EXPECT_EQ(ModeOf(ini_), 0444u);
    EXPECT_EQ(ListDirectory(dir_.Path()), "tolvex.ini ");
}

// A write that fails part-way (a full disk, a quota; here a file size limit) must not let the
// short temporary file take the settings file's place, nor stay behind.
TEST_F(SettingsFileDenied, WriteFailingPartWayKeepsTheOldContent) {
    Seed("[tolvex]\r\naccount=old\r\n", 0644);
    ExpectFailure(
        testing::RunUnprivileged({SETTINGS_PROBE, "limit", "64", "save", exe_,
                                  std::string(200, 'h'), "tolvex.example", "me", "", "1"}),
        createFailure_);
    EXPECT_EQ(ReadFile(ini_), "[tolvex]\r\naccount=old\r\n");
    EXPECT_EQ(ListDirectory(dir_.Path()), "tolvex.ini ");
}

TEST_F(SettingsFileDenied, UnwritableDirectoryFailsSave) {
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0555), 0);
    ExpectFailure(Save(), createFailure_);
    EXPECT_EQ(ListDirectory(dir_.Path()), "");
}

TEST_F(SettingsFileDenied, UnwritableDirectoryFailsSaveOfWritableFile) {
    // Replacing the file needs a new file beside it, so the directory must be writable too.
    Seed("[tolvex]\r\naccount=old\r\n", 0644);
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0555), 0);
    ExpectFailure(Save(), createFailure_);
    EXPECT_EQ(ReadFile(ini_), "[tolvex]\r\naccount=old\r\n");
}

TEST_F(SettingsFileDenied, ReadableFileLoadsForTheSameUser) {
    // The other cases fail for the permission bits alone, not for running as another user.
    Seed("[tolvex]\r\naccount=me\r\nautoupdate=1\r\n", 0400);
    const testing::ProcessResult result =
        testing::RunUnprivileged({SETTINGS_PROBE, "load", exe_, "tolvex.example"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The unprivileged user reaches no keyring, so the store stays unread.
    EXPECT_EQ(result.output,
              "userdomain=\nmaindomain=tolvex.example\naccount=me\npass=\nautoupdate=1\n"
              "passUnread=1\n");
}

}  // namespace
}  // namespace tolvex::settings
