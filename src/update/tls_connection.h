#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "connection.h"
#ifdef _WIN32
#include "schannel_stream.h"
#else
#include "tls_stream_openssl.h"
#endif

namespace tolvex::update {

#ifdef _WIN32
using TlsStream = SchannelStream;
#endif

// The one TLS connection to the service, over the system's TLS: Schannel on Windows, OpenSSL
// elsewhere. The certificate is checked against the system's trust store and the host name;
// nothing is written before it has been.
class TlsConnection : public BasicConnection<TlsStream> {
  public:
    TlsConnection();
    ~TlsConnection();

    // Connects anew (ConnectNewStream) and completes the handshake (TLS 1.2 at least, host
    // sent as SNI when it is a name), all within timeout. Throws ExchangeFailure as
    // ConnectNewStream does, the connect time-out message when the handshake outlasts the
    // bound, and a TlsFailureMessage for a certificate or handshake that fails.
    void Open(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout);

  private:
    struct Credentials;
    std::unique_ptr<Credentials> credentials_;
};

}  // namespace tolvex::update
