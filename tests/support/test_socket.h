// The few socket calls the tests' servers make, on POSIX and on Winsock alike.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace tolvex::testsupport {

#ifdef _WIN32
using NativeSocket = SOCKET;
inline constexpr NativeSocket kNoSocket = INVALID_SOCKET;
#else
using NativeSocket = int;
inline constexpr NativeSocket kNoSocket = -1;
#endif

// Winsock must be started before any other call; elsewhere this does nothing.
class SocketLibrary {
  public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;
};

// A TCP socket bound to 127.0.0.1 at a port of the system's choosing, which it stores in port;
// listening with the backlog, or not listening at all (so that connecting to it is refused)
// when backlog is negative. Throws std::system_error.
NativeSocket BindToLoopback(int backlog, std::uint16_t* port);

// The next connection on a listening socket, or kNoSocket.
NativeSocket Accept(NativeSocket listener);

// Starts connecting to 127.0.0.1:port without waiting for the outcome.
NativeSocket StartConnecting(std::uint16_t port);

// send and recv: the count of bytes, 0 at the peer's end, negative on an error.
long SendSome(NativeSocket socket, const char* data, std::size_t size);
long ReceiveSome(NativeSocket socket, char* data, std::size_t size);
int PollSockets(pollfd* sockets, std::size_t count, int timeoutMilliseconds);
void ShutdownSending(NativeSocket socket);
// Closes with SO_LINGER 0, so that the peer sees a reset (RST).
void CloseWithReset(NativeSocket socket);
void CloseSocket(NativeSocket socket);

// Something to poll beside a socket that turns readable for good once Wake is called: a pipe,
// or on Windows, whose poll takes sockets only, a loopback connection.
class WakePair {
  public:
    WakePair();
    ~WakePair();
    WakePair(const WakePair&) = delete;
    WakePair& operator=(const WakePair&) = delete;
    NativeSocket Readable() const { return readable_; }
    // The byte is never read, so that every later wait ends at once too.
    void Wake();

  private:
    NativeSocket readable_ = kNoSocket;
    NativeSocket writable_ = kNoSocket;
};

}  // namespace tolvex::testsupport
