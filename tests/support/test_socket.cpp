/*
 * Puts one set of functions over Winsock and POSIX sockets, so that callers need no platform
 * branches. Failures while setting up a listener or a wake pair throw std::system_error, while
 * accepting, sending, receiving and polling hand the raw result back for the caller to judge.
 * Sockets are plain handles, and whoever is given one must close it. On Windows a SocketLibrary
 * must be alive before any other call here and until the last one.
 */
#include "test_socket.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <system_error>

namespace tolvex::testsupport {
namespace {

#ifdef _WIN32
using AddressLength = int;
// Winsock keeps its errors apart from errno.
std::error_code LastError() { return {::WSAGetLastError(), std::system_category()}; }
#else
using AddressLength = socklen_t;
std::error_code LastError() { return {errno, std::generic_category()}; }
#endif

[[noreturn]] void ThrowLastError(const char* what) { throw std::system_error(LastError(), what); }

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

NativeSocket NewTcpSocket() {
    const NativeSocket socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket == kNoSocket) ThrowLastError("socket");
#ifndef _WIN32
    ::fcntl(socket, F_SETFD, FD_CLOEXEC);
#endif
    return socket;
}

}  // namespace

#ifdef _WIN32
SocketLibrary::SocketLibrary() {
    WSADATA data;
    // WSAStartup returns its error directly; WSAGetLastError cannot be used before it has
    // succeeded.
    if (const int error = ::WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        throw std::system_error(error, std::system_category(), "WSAStartup");
    }
}
// Winsock counts successful startups, so several objects can live side by side, each undoing its
// own.
SocketLibrary::~SocketLibrary() { ::WSACleanup(); }
#else
SocketLibrary::SocketLibrary() = default;
SocketLibrary::~SocketLibrary() = default;
#endif

NativeSocket BindToLoopback(int backlog, std::uint16_t* port) {
    const NativeSocket socket = NewTcpSocket();
    // Port 0 lets the system pick a free port, and getsockname below overwrites address with the
    // one it picked.
    sockaddr_in address = Loopback(0);
    AddressLength length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0) ThrowLastError("bind");
    // A negative backlog leaves the socket bound but not listening, so the port stays taken while
    // connections to it are refused.
    if (backlog >= 0 && ::listen(socket, backlog) != 0) ThrowLastError("listen");
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ThrowLastError("getsockname");
    }
    *port = ntohs(address.sin_port);
    return socket;
}

NativeSocket Accept(NativeSocket listener) {
    const NativeSocket socket = ::accept(listener, nullptr, nullptr);
#ifndef _WIN32
    // An accepted socket does not inherit the listener's close-on-exec flag.
    if (socket != kNoSocket) ::fcntl(socket, F_SETFD, FD_CLOEXEC);
#endif
    return socket;
}

NativeSocket StartConnecting(std::uint16_t port) {
    const NativeSocket socket = NewTcpSocket();
#ifdef _WIN32
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
#else
    ::fcntl(socket, F_SETFL, O_NONBLOCK);
#endif
    // On a non-blocking socket connect normally returns before the handshake is done, so its
    // result settles nothing; the outcome shows later, when the socket is polled.
    const sockaddr_in address = Loopback(port);
    ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return socket;
}

#ifdef _WIN32
long SendSome(NativeSocket socket, const char* data, std::size_t size) {
    return ::send(socket, data, static_cast<int>(size), 0);
}
long ReceiveSome(NativeSocket socket, char* data, std::size_t size) {
    return ::recv(socket, data, static_cast<int>(size), 0);
}
int PollSockets(pollfd* sockets, std::size_t count, int timeoutMilliseconds) {
    return ::WSAPoll(sockets, static_cast<ULONG>(count), timeoutMilliseconds);
}
void ShutdownSending(NativeSocket socket) { ::shutdown(socket, SD_SEND); }
void CloseSocket(NativeSocket socket) { ::closesocket(socket); }
#else
long SendSome(NativeSocket socket, const char* data, std::size_t size) {
    // Without MSG_NOSIGNAL, sending on a connection that the peer has closed could raise SIGPIPE
    // and end the whole test process; with it the call just fails.
    return ::send(socket, data, size, MSG_NOSIGNAL);
}
long ReceiveSome(NativeSocket socket, char* data, std::size_t size) {
    return ::recv(socket, data, size, 0);
}
int PollSockets(pollfd* sockets, std::size_t count, int timeoutMilliseconds) {
    // A timeout of -1 waits without limit, and 0 returns at once.
    return ::poll(sockets, count, timeoutMilliseconds);
}
void ShutdownSending(NativeSocket socket) { ::shutdown(socket, SHUT_WR); }
void CloseSocket(NativeSocket socket) { ::close(socket); }
#endif

void CloseWithReset(NativeSocket socket) {
    // Lingering switched on with a time of 0 seconds makes the close drop unsent data and send a
    // reset in place of a FIN.
    const linger abortive{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive),
                 sizeof abortive);
    CloseSocket(socket);
}

#ifdef _WIN32
// WSAPoll accepts only sockets, so a loopback connection takes the place of the pipe used
// elsewhere.
WakePair::WakePair() {
    std::uint16_t port = 0;
    const NativeSocket listener = BindToLoopback(1, &port);
    writable_ = NewTcpSocket();
    const sockaddr_in address = Loopback(port);
    // The system completes the connection through the listener's backlog, so this blocking call
    // returns before Accept runs and one thread can make both ends.
    if (::connect(writable_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ThrowLastError("connect");
    }
    readable_ = Accept(listener);
    CloseSocket(listener);
    if (readable_ == kNoSocket) ThrowLastError("accept");
}
#else
WakePair::WakePair() {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) ThrowLastError("pipe2");
    readable_ = pipe[0];
    writable_ = pipe[1];
}
#endif

WakePair::~WakePair() {
    CloseSocket(readable_);
    CloseSocket(writable_);
}

// The byte stays in the channel until it is read, so a wake-up sent before the other thread starts
// to poll is not lost.
void WakePair::Wake() {
    const char byte = 1;
#ifdef _WIN32
    ::send(writable_, &byte, 1, 0);
#else
    (void)!::write(writable_, &byte, 1);
#endif
}

}  // namespace tolvex::testsupport
