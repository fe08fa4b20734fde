#include "scripted_http_server.h"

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

ConnectionScript& ConnectionScript::SendWithoutEnd(std::string bytes) {
    steps_.push_back({Step::Kind::SendWithoutEnd, std::move(bytes), {}});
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

bool SendAll(NativeSocket socket, const char* data, std::size_t size) {
    while (size > 0) {
        const auto sent = SendSome(socket, data, size);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer() {
    listener_ = BindToLoopback(16, &port_);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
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

void ScriptedHttpServer::WaitUntilScriptsDone() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
}

void ScriptedHttpServer::AcceptLoop() {
    while (WaitReadable(listener_)) {
        const NativeSocket socket = Accept(listener_);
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
        if (ready < 0 || fds[1].revents != 0) return false;
        return true;
    }
}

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

void ScriptedHttpServer::RunScript(NativeSocket socket, ConnectionScript script) {
    using Kind = ConnectionScript::Step::Kind;
    std::string pending;  // bytes received but not yet part of a recorded request

    auto readRequest = [&]() -> bool {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            if (!WaitReadable(socket)) return false;
            char chunk[4096];
            const auto got = ReceiveSome(socket, chunk, sizeof chunk);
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
            case Kind::SendWithoutEnd:
                while (open) open = SendAll(socket, step.bytes.data(), step.bytes.size());
                break;
            case Kind::Close:
                ShutdownSending(socket);
                closeGracefully = true;
                open = false;
                break;
            case Kind::Reset:
                CloseWithReset(socket);
                finish();
                return;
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
    CloseSocket(socket);
}

}  // namespace tolvex::testsupport
