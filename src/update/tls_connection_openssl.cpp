#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/context.hpp>

#include "socket_error.h"
#include "tls_connection.h"
#include "tls_failure.h"
#include "update_client.h"

namespace tolvex::update {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

namespace {

TlsFailure CertificateFailure(long verifyResult) {
    switch (verifyResult) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
            return TlsFailure::UntrustedAuthority;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return TlsFailure::OtherName;
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return TlsFailure::Expired;
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return TlsFailure::NotYetValid;
        default:
            return TlsFailure::OtherCertificateFault;
    }
}

std::string HandshakeFailureMessage(const error_code& error, long verifyResult,
                                    const std::string& host) {
    if (error == beast::error::timeout) return ConnectTimeoutMessage();
    if (verifyResult != X509_V_OK) return TlsFailureMessage(CertificateFailure(verifyResult), host);
    if (error.category() == asio::error::get_ssl_category()) {
        // Bytes that are no TLS record: most often an HTTP reply to the hello.
        const int reason = ERR_GET_REASON(static_cast<unsigned long>(error.value()));
        const bool plain =
            reason == SSL_R_WRONG_VERSION_NUMBER || reason == SSL_R_PACKET_LENGTH_TOO_LONG;
        return TlsFailureMessage(plain ? TlsFailure::PlainHttp : TlsFailure::Refused, host);
    }
    const bool brokenOff = error == asio::ssl::error::stream_truncated ||
                           error == asio::error::eof || error == asio::error::connection_reset;
    if (brokenOff) return TlsFailureMessage(TlsFailure::Refused, host);
    return SocketErrorMessage(error);
}

}  // namespace

struct TlsConnection::Credentials {
    asio::ssl::context context{asio::ssl::context::tls_client};
};

TlsConnection::TlsConnection() : credentials_(std::make_unique<Credentials>()) {
    auto& context = credentials_->context;
    // SSL_CERT_FILE and SSL_CERT_DIR act here as for every OpenSSL program.
    context.set_default_verify_paths();
    context.set_verify_mode(asio::ssl::verify_peer);
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
}

TlsConnection::~TlsConnection() { Close(); }

void TlsConnection::Open(const std::string& host, std::uint16_t port,
                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    TlsStream& stream = ConnectNewStream(*this, host, port, deadline, credentials_->context);
    SSL* tls = stream.native_handle();
    error_code notAnAddress;
    asio::ip::make_address(host, notAnAddress);
    // A name goes out as SNI and must be the certificate's; an address is checked as one, and
    // SNI carries no addresses.
    const bool named = notAnAddress && SSL_set_tlsext_host_name(tls, host.c_str()) == 1 &&
                       SSL_set1_host(tls, host.c_str()) == 1;
    const bool addressed =
        !notAnAddress && X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), host.c_str()) == 1;
    if (!named && !addressed) {
        Close();
        throw ExchangeFailure(TlsFailureMessage(TlsFailure::OtherName, host));
    }
    const error_code error =
        Await([&](auto handler) { stream.async_handshake(std::move(handler)); });
    if (error) {
        const long verifyResult = SSL_get_verify_result(tls);
        Close();
        throw ExchangeFailure(HandshakeFailureMessage(error, verifyResult, host));
    }
}

}  // namespace tolvex::update
