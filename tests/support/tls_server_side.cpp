/*
 * Runs the server role of TLS through OpenSSL: a context loaded with certificate and key serves to
 * create sessions, and a session exists once its handshake has succeeded. Session calls that fail
 * empty OpenSSL's per-thread error queue, since SSL_get_error consults it and a leftover entry
 * would distort the verdict on a later call in that thread.
 */
#include "tls_server_side.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cstdlib>
#include <stdexcept>

namespace tolvex::testsupport {

TlsServerContext::TlsServerContext(const std::string& certificateFile, const std::string& keyFile)
    : context_(SSL_CTX_new(TLS_server_method())) {
    const bool loaded =
        context_ != nullptr &&
        SSL_CTX_use_certificate_chain_file(context_, certificateFile.c_str()) == 1 &&
        SSL_CTX_use_PrivateKey_file(context_, keyFile.c_str(), SSL_FILETYPE_PEM) == 1;
    // A throwing constructor never reaches the destructor, so the context is freed here;
    // SSL_CTX_free accepts null.
    if (!loaded) {
        SSL_CTX_free(context_);
        throw std::runtime_error("cannot load " + certificateFile + " and " + keyFile);
    }
}

TlsServerContext::~TlsServerContext() { SSL_CTX_free(context_); }

std::unique_ptr<TlsServerSession> TlsServerSession::Accept(const TlsServerContext& context,
                                                           NativeSocket socket) {
    SSL* session = SSL_new(context.Native());
    if (session == nullptr) return nullptr;
    // The handshake's flights and the session tickets go out in writes of their own, which
    // Nagle's algorithm would hold back until an acknowledgement, as servers do not.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The descriptor is attached without ownership, so SSL_free leaves the socket open for the
    // caller.
    SSL_set_fd(session, socket);
    if (SSL_accept(session) != 1) {
        ERR_clear_error();
        SSL_free(session);
        return nullptr;
    }
    return std::unique_ptr<TlsServerSession>(new TlsServerSession(session));
}

TlsServerSession::~TlsServerSession() { SSL_free(session_); }

long TlsServerSession::Send(const char* data, std::size_t size) {
    std::size_t written = 0;
    if (SSL_write_ex(session_, data, size, &written) != 1) {
        ERR_clear_error();
        return -1;
    }
    return static_cast<long>(written);
}

long TlsServerSession::Receive(char* data, std::size_t size) {
    std::size_t read = 0;
    if (SSL_read_ex(session_, data, size, &read) == 1) return static_cast<long>(read);
    // Must precede ERR_clear_error, as it reads the queue. Close_notify yields 0; a bare FIN
    // counts as an error and yields -1.
    const int error = SSL_get_error(session_, 0);
    ERR_clear_error();
    return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

bool TlsServerSession::HasPending() const { return SSL_pending(session_) > 0; }

void TlsServerSession::CloseNotify() {
    // Called once, it sends the alert without waiting for the client's.
    SSL_shutdown(session_);
    ERR_clear_error();
}

std::string TlsServerSession::ServerName() const {
    const char* name = SSL_get_servername(session_, TLSEXT_NAMETYPE_host_name);
    return name != nullptr ? name : "";
}

std::shared_ptr<const TlsServerContext> TestAuthorityServer(const std::string& certificate) {
    const char* trusted = std::getenv("SSL_CERT_FILE");
    if (trusted == nullptr) throw std::runtime_error("SSL_CERT_FILE names no test authority");
    const std::string file(trusted);
    // "/tmp/ca/root.pem" gives "/tmp/ca/". Without a slash, npos + 1 wraps to 0, so the prefix is
    // empty and the names resolve against the working directory.
    const std::string prefix = file.substr(0, file.rfind('/') + 1);
    return std::make_shared<TlsServerContext>(prefix + certificate, prefix + "leaf.key");
}

}  // namespace tolvex::testsupport
