/*
 * Runs a test's function in a forked child with its own network and mount namespaces, so that the
 * calling process keeps its own network and mounts. The parent writes the three name files to a
 * temporary directory, forks, and reads the child's report from a pipe until it ends. In the child
 * each step builds on the one before: namespaces, private mounts, loopback, bind mounts, DNS
 * socket, then the function. The report's first line tells a run from a skip, and the rest is the
 * text handed back.
 */
#include "private_network.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tolvex::update::testing {

namespace {

// Must follow the failed call directly, because the reason comes from errno. Thrown in the child,
// the exception becomes text in the report; thrown in the parent, it reaches the caller.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A new network namespace starts with its loopback interface down, and until it is up nothing can
// reach 127.0.0.1.
void BringUpLoopback() {
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0) Fail("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(control, SIOCGIFFLAGS, &request) != 0) Fail("SIOCGIFFLAGS");
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(control, SIOCSIFFLAGS, &request) != 0) Fail("SIOCSIFFLAGS");
    ::close(control);
}

// Bound and never read: every query waits in its buffer, unanswered.
void StartSilentDnsServer() {
    // The descriptor stays open after the return: closing it would free the port, and queries
    // would be refused instead of left waiting. The child's exit ends it.
    const int server = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Fail("bind to 127.0.0.1:53");
    }
}

void BindOver(const std::filesystem::path& file, const char* target) {
    if (::mount(file.c_str(), target, nullptr, MS_BIND, nullptr) != 0) {
        Fail(std::string("bind mount over ") + target);
    }
}

// In the child: the namespaces, then body. The first line written is "run" or "skip".
std::string RunChild(const std::filesystem::path& dir, const std::function<std::string()>& body) {
    // This normally needs CAP_SYS_ADMIN, so an ordinary user gets a skip here and not a failure.
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
        return std::string("skip\nnetwork and mount namespaces are not permitted here (unshare: ") +
               std::strerror(errno) + ")";
    }
    // Without a private root, the mounts below could reach the machine's own mount namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string(
                   "skip\nthe mounts cannot be kept private: / is not a mount point here "
                   "(a chroot?): ") +
               std::strerror(errno);
    }
    constexpr const char* kNameFiles[] = {"hosts", "resolv.conf", "nsswitch.conf"};
    for (const char* name : kNameFiles) {
        const std::filesystem::path target = std::filesystem::path("/etc") / name;
        // A bind mount needs a file to cover, and this process must not make one in /etc.
        if (!std::filesystem::exists(target)) {
            return "skip\n" + target.string() + " is missing here, so it cannot be stood in for";
        }
    }
    // From here on a failure throws and is reported under "run", so it shows as an error text and
    // not as a skip.
    BringUpLoopback();
    for (const char* name : kNameFiles) {
        BindOver(dir / name, (std::filesystem::path("/etc") / name).c_str());
    }
    StartSilentDnsServer();
    return "run\n" + body();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

IsolatedResult RunInPrivateNetwork(const NameFiles& files,
                                   const std::function<std::string()>& body) {
    char pattern[] = "/tmp/private-network-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) Fail("mkdtemp");
    // mkdtemp has written the name it chose over the X's in pattern.
    const std::filesystem::path dir = pattern;
    WriteText(dir / "hosts", files.hosts);
    WriteText(dir / "resolv.conf", files.resolvConf);
    WriteText(dir / "nsswitch.conf", files.nsswitchConf);

    int channel[2];
    if (::pipe(channel) != 0) Fail("pipe");
    const pid_t child = ::fork();
    if (child < 0) Fail("fork");
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        try {
            report = RunChild(dir, body);
        } catch (const std::exception& failure) {
            // Unwinding further would let the child go on as a second copy of the test program.
            report = std::string("run\nthe child failed: ") + failure.what();
        }
        // A report larger than the pipe's buffer waits here for the parent's reads. _exit then
        // leaves out the exit handlers and stdio buffers copied from the parent, which would
        // otherwise take effect twice.
        const bool written = ::write(channel[1], report.data(), report.size()) ==
                             static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char chunk[4096];
    // This loop must come before waitpid, or a child with a long report would block in write while
    // the parent waited for its end. The read gives 0 only when no write end is left open, hence
    // the parent's close of its own above.
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        report.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::remove_all(dir);

    // For "skip\nno mounts" lineEnd is 4, so the text starts at index 5. Only the first newline
    // divides, and body's result may hold more of them.
    const std::size_t lineEnd = report.find('\n');
    if (lineEnd == std::string::npos) return {false, "the child reported nothing"};
    return {report.substr(0, lineEnd) == "skip", report.substr(lineEnd + 1)};
}

}  // namespace tolvex::update::testing
