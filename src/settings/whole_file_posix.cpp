#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "whole_file.h"
#include "whole_file_parts.h"

namespace tolvex::settings {
namespace {

// Enough for any sane chain of links; a loop fails instead of spinning.
constexpr int kMaxSymlinkHops = 40;

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The file that a write through path lands in: path itself, or the end of its chain of links.
FilePath FollowSymlinks(const FilePath& iniPath) {
    FilePath path = iniPath;
    for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) == target.size()) FailToCreate(iniPath);
        target.resize(static_cast<size_t>(length));
        path = target.starts_with('/') ? target : path.substr(0, FileNameStart(path)) + target;
    }
    FailToCreate(iniPath);
}

bool IsSameFile(int fd, const FilePath& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A new file beside target, locked for as long as the save holds it open: a save that finds
// such a file unlocked knows that the save which made it was killed. The lock comes just after
// the file; when a cleanup removed the file in that instant, the next name is tried.
std::pair<FilePath, FileDescriptor> CreateTemporaryBeside(const FilePath& target, mode_t mode) {
    TemporaryNames names(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        FilePath temporary = names.Next();
        FileDescriptor file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (file.Get() < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        if (::flock(file.Get(), LOCK_EX) == 0 && IsSameFile(file.Get(), temporary)) {
            return {temporary, std::move(file)};
        }
    }
    return {FilePath(), FileDescriptor(-1)};
}

}  // namespace

std::vector<FilePath> NamesIn(const FilePath& folder) {
    std::vector<FilePath> names;
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = ::readdir(directory)) names.emplace_back(entry->d_name);
    ::closedir(directory);
    return names;
}

std::string PathText(const FilePath& path) { return path; }

void RemoveIfAbandoned(const FilePath& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.Get() >= 0 && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 &&
        IsSameFile(file.Get(), path)) {
        ::unlink(path.c_str());
    }
}

std::optional<std::string> ReadWholeFile(const FilePath& path) {
    // Non-blocking, so that neither opening a FIFO without a writer nor reading a terminal waits
    // for good; a regular file reads as ever.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        FailToOpen(path);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        FailToOpen(path);
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got == 0) return content;
        if (got < 0) {
            if (errno == EINTR) continue;
            FailToOpen(path);
        }
        if (content.size() + static_cast<size_t>(got) > kMaxSettingsFileSize) FailToOpen(path);
        content.append(buffer, static_cast<size_t>(got));
    }
}

void ReplaceWholeFile(const FilePath& path, std::string_view content) {
    const FilePath target = FollowSymlinks(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) FailToCreate(path);
    // A device, a FIFO, a socket or a directory at the path stays what it is: the rename below
    // would put a regular file in its place.
    if (exists && !S_ISREG(old.st_mode)) FailToCreate(path);
    if (exists) {
        // The rename below would replace even a read-only file; refuse as a write in place would.
        if (FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC)); probe.Get() < 0) {
            FailToCreate(path);
        }
    }

    // A new file gets the usual 0666 less the umask; an existing one keeps what it had.
    auto [temporary, file] = CreateTemporaryBeside(target, exists ? 0600 : 0666);
    if (file.Get() < 0) FailToCreate(path);
    bool written = true;
    if (exists) {
        // Root saving a user's file must not take it away from the user; elsewhere this fails
        // harmlessly, and the file belongs to the one who could write it anyway.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(file.Get(), old.st_uid, old.st_gid);
        }
        written = ::fchmod(file.Get(), old.st_mode & 07777) == 0;
    }
    // The temporary file stays open, and so locked, until it has taken target's place: another
    // copy's cleanup would take an unlocked one for a killed save's and remove it. Once fsync has
    // put the bytes on the disk, the close that follows has no write error left to report, and
    // the rename can only ever show them whole. The folder is not synced as well: a crash may
    // then lose the rename itself, which leaves the old content, whole too.
    written = written && WriteAll(file.Get(), content) && ::fsync(file.Get()) == 0;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        FailToCreate(path);
    }

    RemoveLeftoversBeside(target);
}

}  // namespace tolvex::settings
