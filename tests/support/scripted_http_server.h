#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_socket.h"

namespace tolvex::testsupport {

class TlsServerContext;

// What the server does on one accepted connection, step by step. Build it by chaining:
//   ConnectionScript().ReadRequest().Send("HTTP/1.1 200 OK\r\n...").Close()
// A script that ends without Close or Reset keeps the connection open and silent (a stall)
// until the client closes it or the server stops.
class ConnectionScript {
  public:
    // Reads one request up to its empty line and records its raw bytes. Ends the script when
    // the client closes first.
    ConnectionScript& ReadRequest();
    // Sends the bytes exactly as given, at once.
    ConnectionScript& Send(std::string bytes);
    // Waits before the next step, so that what follows arrives in a read of its own.
    ConnectionScript& Pause(std::chrono::milliseconds interval);
    // Waits until the test calls ScriptedHttpServer::Proceed, so that what follows happens once
    // the client has done what the test waited for.
    ConnectionScript& AwaitProceed();
    // Sends the bytes one at a time, waiting `interval` before each.
    ConnectionScript& Trickle(std::string bytes, std::chrono::milliseconds interval);
    // Sends the bytes again and again, as fast as the client reads them, until it closes the
    // connection: a reply that never ends.
    ConnectionScript& SendWithoutEnd(std::string bytes);
    // Closes the connection gracefully (over TLS close_notify, then FIN) and ends the script.
    ConnectionScript& Close();
    // Over TLS: closes with FIN alone, as a service that drops the connection without the alert.
    ConnectionScript& CloseWithoutAlert();
    // Closes with SO_LINGER 0, so the client sees a reset (RST), and ends the script.
    ConnectionScript& Reset();
    // Answers every request on the connection with the same bytes until the client closes it
    // (a kept-alive service, for benchmarks).
    ConnectionScript& AnswerEveryRequest(std::string bytes);

    struct Step {
        enum class Kind {
            ReadRequest,
            Send,
            Pause,
            AwaitProceed,
            Trickle,
            SendWithoutEnd,
            Close,
            CloseWithoutAlert,
            Reset,
            AnswerEveryRequest
        };
        Kind kind;
        std::string bytes;
        std::chrono::milliseconds interval{0};
    };
    const std::vector<Step>& Steps() const { return steps_; }

  private:
    std::vector<Step> steps_;
};

// An HTTP peer on 127.0.0.1 with a port of the system's choosing, running on threads of its
// own. Each accepted connection runs the next script added with AddConnection, in order; a
// connection for which no script is left is closed at once. Given a TLS context (POSIX only),
// it speaks TLS on every connection, and a connection whose handshake fails ends there, its
// script used up. No GoogleTest inside, so that any test framework can use it.
class ScriptedHttpServer {
  public:
    // Listens at once; throws std::system_error when it cannot.
    explicit ScriptedHttpServer(std::shared_ptr<const TlsServerContext> tls = nullptr);
    // Stops: every held connection is closed and every thread joined.
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::uint16_t Port() const { return port_; }

    // Queues the script for the next connection that the server accepts.
    void AddConnection(ConnectionScript script);

    // The raw bytes of every request read so far, in the order they arrived.
    std::vector<std::string> Requests() const;
    // Blocks until count requests have been read.
    void WaitForRequests(std::size_t count) const;
    // How many connections the server has accepted so far.
    int ConnectionCount() const;
    // Over TLS, the name each connection sent as SNI ("" without one), once its handshake
    // has completed.
    std::vector<std::string> ServerNames() const;
    // Lets every script go on past its AwaitProceed, from now on.
    void Proceed();
    // Blocks until every accepted connection's script has run to its end (a held connection
    // counts as ended), so that a test knows a Close has reached the socket.
    void WaitUntilScriptsDone() const;

  private:
    class Peer;

    void AcceptLoop();
    void RunScript(NativeSocket socket, const ConnectionScript& script);
    bool WaitReadable(NativeSocket socket) const;
    bool WaitReadable(const Peer& peer) const;
    bool Pause(std::chrono::milliseconds interval) const;
    void HoldUntilClientCloses(NativeSocket socket) const;

    SocketLibrary library_;
    std::shared_ptr<const TlsServerContext> tls_;
    NativeSocket listener_ = kNoSocket;
    WakePair wake_;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<ConnectionScript> scripts_;
    std::vector<std::string> requests_;
    std::vector<std::string> serverNames_;
    int accepted_ = 0;
    int running_ = 0;
    bool proceeding_ = false;
    bool stopping_ = false;

    std::vector<std::thread> connectionThreads_;
    std::thread acceptThread_;
};

}  // namespace tolvex::testsupport
