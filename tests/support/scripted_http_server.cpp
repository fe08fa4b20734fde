#include "scripted_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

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

ConnectionScript& ConnectionScript::Trickle(std::string bytes, std::chrono::milliseconds interval) {
    steps_.push_back({Step::Kind::Trickle, std::move(bytes), interval});
    return *this;
}

ConnectionScript& ConnectionScript::Close() {
    steps_.push_back({Step::Kind::Close, {}, {}});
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

namespace {

[[noreturn]] void ThrowErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool SendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) ThrowErrno("pipe2");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) ThrowErrno("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ThrowErrno("bind");
    }
    if (::listen(listener_, 16) != 0) ThrowErrno("listen");
    socklen_t length = sizeof address;
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ThrowErrno("getsockname");
    }
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The byte is never read: the pipe stays readable and wakes every wait at once.
    char byte = 1;
    (void)!::write(wakeWrite_, &byte, 1);
    acceptThread_.join();
    for (auto& thread : connectionThreads_) thread.join();
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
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

void ScriptedHttpServer::WaitUntilScriptsDone() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
}

void ScriptedHttpServer::AcceptLoop() {
    while (WaitReadable(listener_)) {
        int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        std::lock_guard lock(mutex_);
        ConnectionScript script;
        if (scripts_.empty()) {
            script.Close();
        } else {
            script = std::move(scripts_.front());
            scripts_.pop_front();
        }
        ++accepted_;
        ++running_;
        connectionThreads_.emplace_back(
            [this, socket, script = std::move(script)] { RunScript(socket, script); });
    }
}

bool ScriptedHttpServer::WaitReadable(int socket) const {
    pollfd fds[2] = {{socket, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    while (true) {
        int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents != 0) return false;
        return true;
    }
}

bool ScriptedHttpServer::Pause(std::chrono::milliseconds interval) const {
    pollfd wake{wakeRead_, POLLIN, 0};
    return ::poll(&wake, 1, static_cast<int>(interval.count())) == 0;
}

void ScriptedHttpServer::HoldUntilClientCloses(int socket) const {
    // Reading until the client's FIN keeps unread bytes from turning our close into a reset.
    char scratch[4096];
    while (WaitReadable(socket)) {
        ssize_t got = ::recv(socket, scratch, sizeof scratch, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
    }
}

void ScriptedHttpServer::RunScript(int socket, ConnectionScript script) {
    using Kind = ConnectionScript::Step::Kind;
    std::string pending;  // bytes received but not yet part of a recorded request

    auto readRequest = [&]() -> bool {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            if (!WaitReadable(socket)) return false;
            char chunk[4096];
            ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            pending.append(chunk, static_cast<std::size_t>(got));
        }
        std::lock_guard lock(mutex_);
        requests_.push_back(pending.substr(0, end + 4));
        pending.erase(0, end + 4);
        return true;
    };
    auto finish = [&] {
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
    };

    bool open = true;
    bool closeGracefully = false;
    for (const auto& step : script.Steps()) {
        if (!open) break;
        switch (step.kind) {
            case Kind::ReadRequest:
                open = readRequest();
                break;
            case Kind::Send:
                open = SendAll(socket, step.bytes.data(), step.bytes.size());
                break;
            case Kind::Pause:
                open = Pause(step.interval);
                break;
            case Kind::Trickle:
                for (char byte : step.bytes) {
                    open = Pause(step.interval) && SendAll(socket, &byte, 1);
                    if (!open) break;
                }
                break;
            case Kind::Close:
                ::shutdown(socket, SHUT_WR);
                closeGracefully = true;
                open = false;
                break;
            case Kind::Reset: {
                linger abortive{1, 0};
                ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
                ::close(socket);
                finish();
                return;
            }
            case Kind::AnswerEveryRequest:
                while (open && readRequest()) {
                    open = SendAll(socket, step.bytes.data(), step.bytes.size());
                }
                open = false;
                break;
        }
    }
    finish();
    if (open || closeGracefully) HoldUntilClientCloses(socket);
    ::close(socket);
}

}  // namespace tolvex::testsupport
