// The service's end of TLS, by OpenSSL, for the tests' servers on POSIX.
#pragma once

#include <memory>
#include <string>

#include "test_socket.h"

using ssl_ctx_st = struct ssl_ctx_st;
using ssl_st = struct ssl_st;

namespace tolvex::testsupport {

// A certificate and its key, as PEM files, offered to every client (TLS 1.2 and 1.3).
class TlsServerContext {
  public:
    // Throws std::runtime_error when OpenSSL cannot load them.
    TlsServerContext(const std::string& certificateFile, const std::string& keyFile);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext&) = delete;
    TlsServerContext& operator=(const TlsServerContext&) = delete;

    ssl_ctx_st* Native() const { return context_; }

  private:
    ssl_ctx_st* context_;
};

// TLS over one accepted, blocking socket, which stays the caller's to close.
class TlsServerSession {
  public:
    // Completes the handshake; nullptr when the client broke it off (as it does on a
    // certificate it rejects).
    static std::unique_ptr<TlsServerSession> Accept(const TlsServerContext& context,
                                                    NativeSocket socket);
    ~TlsServerSession();
    TlsServerSession(const TlsServerSession&) = delete;
    TlsServerSession& operator=(const TlsServerSession&) = delete;

    // As SendSome and ReceiveSome, on the decrypted bytes.
    long Send(const char* data, std::size_t size);
    long Receive(char* data, std::size_t size);
    // Decrypted bytes are waiting that a poll of the socket would not show.
    bool HasPending() const;
    // Sends close_notify.
    void CloseNotify();
    // The name the client sent as SNI; empty without one.
    std::string ServerName() const;

  private:
    explicit TlsServerSession(ssl_st* session) : session_(session) {}
    ssl_st* session_;
};

// A context that offers certificate (a file name of make-test-authority's, with leaf.key) from
// the folder of the authority that SSL_CERT_FILE makes trusted. Throws std::runtime_error
// without one.
std::shared_ptr<const TlsServerContext> TestAuthorityServer(const std::string& certificate);

}  // namespace tolvex::testsupport
