#include "scripted_http_server.h"

#include <cerrno>
#include <system_error>

#ifndef _WIN32
#include "tls_server_side.h"
#endif

namespace tolvex::testsupport {

ConnectionScript& ConnectionScript::ReadRequest() {
    steps_.push_back({Step::Kind::ReadRequest, {}, {}});
    return *this;
}

ConnectionScript& ConnectionScript::Send(std::string bytes) {
    steps_.push_back({Step::Kind::Send, std::move(bytes), {}});
    return *this;
}

ConnectionScript& ConnectionScript::Pause(std::chrono::milliseconds interval) {
    steps_.push_back({Step::Kind::Pause, {}, interval});
    return *this;
}

ConnectionScript& ConnectionScript::AwaitProceed() {
    steps_.push_back({Step::Kind::AwaitProceed, {}, {}});
    return *this;
}

ConnectionScript& ConnectionScript::Trickle(std::string bytes, std::chrono::milliseconds interval) {
    steps_.push_back({Step::Kind::Trickle, std::move(bytes), interval});
    return *this;
}

ConnectionScript& ConnectionScript::SendWithoutEnd(std::string bytes) {
    steps_.push_back({Step::Kind::SendWithoutEnd, std::move(bytes), {}});
    return *this;
}

ConnectionScript& ConnectionScript::Close() {
    steps_.push_back({Step::Kind::Close, {}, {}});
    return *this;
}

ConnectionScript& ConnectionScript::CloseWithoutAlert() {
    steps_.push_back({Step::Kind::CloseWithoutAlert, {}, {}});
    return *this;
}

ConnectionScript& ConnectionScript::Reset() {
    steps_.push_back({Step::Kind::Reset, {}, {}});
    return *this;
}

ConnectionScript& ConnectionScript::AnswerEveryRequest(std::string bytes) {
    steps_.push_back({Step::Kind::AnswerEveryRequest, std::move(bytes), {}});
    return *this;
}

// One accepted connection, plain or over TLS.
class ScriptedHttpServer::Peer {
  public:
    explicit Peer(NativeSocket socket) : socket_(socket) {}

    NativeSocket Socket() const { return socket_; }

    // Over TLS, completes the handshake; false when it failed.
    bool StartTls(const std::shared_ptr<const TlsServerContext>& context) {
#ifndef _WIN32
        if (context != nullptr) {
            tls_ = TlsServerSession::Accept(*context, socket_);
            return tls_ != nullptr;
        }
#endif
        (void)context;
        return true;
    }

    bool SendAll(const char* data, std::size_t size) {
        while (size > 0) {
            const auto sent = Send(data, size);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    long Receive(char* data, std::size_t size) {
#ifndef _WIN32
        if (tls_) return tls_->Receive(data, size);
#endif
        return ReceiveSome(socket_, data, size);
    }

    bool HasPending() const {
#ifndef _WIN32
        if (tls_) return tls_->HasPending();
#endif
        return false;
    }

    // Over TLS, sends close_notify first.
    void Close(bool alert) {
#ifndef _WIN32
        if (tls_ && alert) tls_->CloseNotify();
#endif
        (void)alert;
        ShutdownSending(socket_);
    }

    std::string ServerName() const {
#ifndef _WIN32
        if (tls_) return tls_->ServerName();
#endif
        return "";
    }

  private:
    long Send(const char* data, std::size_t size) {
#ifndef _WIN32
        if (tls_) return tls_->Send(data, size);
#endif
        return SendSome(socket_, data, size);
    }

    NativeSocket socket_;
#ifndef _WIN32
    std::unique_ptr<TlsServerSession> tls_;
#endif
};

ScriptedHttpServer::ScriptedHttpServer(std::shared_ptr<const TlsServerContext> tls)
    : tls_(std::move(tls)) {
    listener_ = BindToLoopback(16, &port_);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    wake_.Wake();
    acceptThread_.join();
    for (auto& thread : connectionThreads_) thread.join();
    CloseSocket(listener_);
}

void ScriptedHttpServer::AddConnection(ConnectionScript script) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int ScriptedHttpServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::vector<std::string> ScriptedHttpServer::ServerNames() const {
    std::lock_guard lock(mutex_);
    return serverNames_;
}

void ScriptedHttpServer::Proceed() {
    std::lock_guard lock(mutex_);
    proceeding_ = true;
    changed_.notify_all();
}

void ScriptedHttpServer::WaitForRequests(std::size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return requests_.size() >= count; });
}

void ScriptedHttpServer::WaitUntilScriptsDone() const {
    std::unique_lock lock(mutex_);
    // Connections that the accept loop has not yet taken are not counted, so with none accepted
    // this returns at once.
    changed_.wait(lock, [this] { return running_ == 0; });
}

void ScriptedHttpServer::AcceptLoop() {
    while (WaitReadable(listener_)) {
        const NativeSocket socket = Accept(listener_);
        // A failed accept uses up no script.
        if (socket == kNoSocket) continue;
        std::lock_guard lock(mutex_);
        ConnectionScript script;
        if (scripts_.empty()) {
            script.Close();
        } else {
            script = std::move(scripts_.front());
            scripts_.pop_front();
        }
        ++accepted_;
        // Raised before the script's thread exists, so WaitUntilScriptsDone cannot miss a
        // connection that is accepted but not yet running.
        ++running_;
        connectionThreads_.emplace_back(
            [this, socket, script = std::move(script)] { RunScript(socket, script); });
    }
}

bool ScriptedHttpServer::WaitReadable(NativeSocket socket) const {
    pollfd fds[2] = {{socket, POLLIN, 0}, {wake_.Readable(), POLLIN, 0}};
    while (true) {
        int ready = PollSockets(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // The wake-up wins when both are ready, so a busy client cannot delay the stop. An error
        // or hang-up on the socket itself gives true, and the caller's next receive reports it.
        if (ready < 0 || fds[1].revents != 0) return false;
        return true;
    }
}

bool ScriptedHttpServer::WaitReadable(const Peer& peer) const {
    return peer.HasPending() || WaitReadable(peer.Socket());
}

// A sleep that can be cut short: poll gives 0 when the whole interval has passed, and anything
// else ends the script.
bool ScriptedHttpServer::Pause(std::chrono::milliseconds interval) const {
    pollfd wake{wake_.Readable(), POLLIN, 0};
    return PollSockets(&wake, 1, static_cast<int>(interval.count())) == 0;
}

void ScriptedHttpServer::HoldUntilClientCloses(NativeSocket socket) const {
    // Reading until the client's FIN keeps unread bytes from turning our close into a reset.
    char scratch[4096];
    while (WaitReadable(socket)) {
        const auto got = ReceiveSome(socket, scratch, sizeof scratch);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
    }
}

void ScriptedHttpServer::RunScript(NativeSocket socket, const ConnectionScript& script) {
    using Kind = ConnectionScript::Step::Kind;
    std::string pending;  // bytes received but not yet part of a recorded request
    Peer peer(socket);

    auto readRequest = [&]() -> bool {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            if (!WaitReadable(peer)) return false;
            char chunk[4096];
            const auto got = peer.Receive(chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            pending.append(chunk, static_cast<std::size_t>(got));
        }
        std::lock_guard lock(mutex_);
        requests_.push_back(pending.substr(0, end + 4));
        pending.erase(0, end + 4);
        changed_.notify_all();
        return true;
    };
    auto finish = [&] {
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
    };

    bool open = peer.StartTls(tls_);
    if (open && tls_ != nullptr) {
        std::lock_guard lock(mutex_);
        serverNames_.push_back(peer.ServerName());
    }
    bool closeGracefully = false;
    for (const auto& step : script.Steps()) {
        if (!open) break;
        switch (step.kind) {
            case Kind::ReadRequest:
                open = readRequest();
                break;
            case Kind::Send:
                open = peer.SendAll(step.bytes.data(), step.bytes.size());
                break;
            case Kind::Pause:
                open = Pause(step.interval);
                break;
            case Kind::AwaitProceed: {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return proceeding_ || stopping_; });
                open = !stopping_;
                break;
            }
            case Kind::Trickle:
                for (char byte : step.bytes) {
                    open = Pause(step.interval) && peer.SendAll(&byte, 1);
                    if (!open) break;
                }
                break;
            case Kind::SendWithoutEnd: {
                // Many copies a write: with a write for each copy of a short text the sending,
                // not the client, would set the pace (under Wine far below the client's), and
                // over TLS each write is a record of its own.
                std::string copies = step.bytes;
                while (copies.size() < 64 * 1024) copies += step.bytes;
                while (open) open = peer.SendAll(copies.data(), copies.size());
                break;
            }
            case Kind::Close:
            case Kind::CloseWithoutAlert:
                peer.Close(step.kind == Kind::Close);
                closeGracefully = true;
                open = false;
                break;
            case Kind::Reset:
                CloseWithReset(socket);
                finish();
                return;
            case Kind::AnswerEveryRequest:
                while (open && readRequest()) {
                    open = peer.SendAll(step.bytes.data(), step.bytes.size());
                }
                open = false;
                break;
        }
    }
    finish();
    if (open || closeGracefully) HoldUntilClientCloses(socket);
    CloseSocket(socket);
}

}  // namespace tolvex::testsupport
