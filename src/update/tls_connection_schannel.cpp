#include <algorithm>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/address.hpp>
#include <optional>
#include <utility>

#include "socket_error.h"
#include "tls_connection.h"
#include "tls_failure.h"
#include "update_client.h"
#include "utf16_text.h"

namespace tolvex::update {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

namespace {

// Frees a certificate or chain context on every path.
struct CertificateHolder {
    PCCERT_CONTEXT certificate = nullptr;
    ~CertificateHolder() {
        if (certificate != nullptr) CertFreeCertificateContext(certificate);
    }
};
struct ChainHolder {
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    ChainHolder() = default;
    ChainHolder(ChainHolder&& other) noexcept : chain(std::exchange(other.chain, nullptr)) {}
    ChainHolder& operator=(ChainHolder&&) = delete;
    ~ChainHolder() {
        if (chain != nullptr) CertFreeCertificateChain(chain);
    }
};

TlsFailure PolicyFailure(DWORD error, PCCERT_CONTEXT certificate) {
    switch (error) {
        case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
        case static_cast<DWORD>(CERT_E_CHAINING):
            return TlsFailure::UntrustedAuthority;
        case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
            return TlsFailure::OtherName;
        case static_cast<DWORD>(CERT_E_EXPIRED):
            // The same error for both ends of the validity period.
            return CertVerifyTimeValidity(nullptr, certificate->pCertInfo) < 0
                       ? TlsFailure::NotYetValid
                       : TlsFailure::Expired;
        default:
            return TlsFailure::OtherCertificateFault;
    }
}

// The chain from certificate to a root of the user's trust store, for a server; with
// checkRevocation, each certificate but the root looked up in its revocation list, fetched
// before deadline. Nothing when no chain could be built.
ChainHolder ServerChain(PCCERT_CONTEXT certificate, bool checkRevocation, Deadline deadline) {
    char serverUsage[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {serverUsage};
    CERT_CHAIN_PARA chainPara{};
    chainPara.cbSize = sizeof chainPara;
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    chainPara.dwUrlRetrievalTimeout = static_cast<DWORD>(std::max<long long>(left.count(), 1));
    const DWORD flags = checkRevocation ? CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT |
                                              CERT_CHAIN_REVOCATION_ACCUMULATIVE_TIMEOUT
                                        : 0;
    ChainHolder chain;
    CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chainPara,
                            flags, nullptr, &chain.chain);
    return chain;
}

// Checks the service's certificate against the user's trust store and host, as a server
// certificate; nothing when it is good.
std::optional<TlsFailure> CertificateFailure(PCCERT_CONTEXT certificate, const std::string& host,
                                             Deadline deadline) {
    if (certificate == nullptr) return TlsFailure::Refused;
    // Trust, name, validity and use first, on a chain without revocation, whose status would
    // stand before the others' in the policy's one error.
    ChainHolder chain = ServerChain(certificate, false, deadline);
    if (chain.chain == nullptr) return TlsFailure::OtherCertificateFault;
    std::wstring serverName = win32::Utf8ToUtf16(host);
    HTTPSPolicyCallbackData https{};
    https.cbStruct = sizeof https;
    https.dwAuthType = AUTHTYPE_SERVER;
    https.pwszServerName = serverName.data();
    CERT_CHAIN_POLICY_PARA policyPara{};
    policyPara.cbSize = sizeof policyPara;
    policyPara.pvExtraPolicyPara = &https;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.chain, &policyPara,
                                          &status)) {
        return TlsFailure::OtherCertificateFault;
    }
    if (status.dwError != 0) return PolicyFailure(status.dwError, certificate);
    // Then revocation: a revoked certificate fails; one whose revocation could not be learnt
    // (no list named, none reachable, as on many networks) does not.
    ChainHolder revocation = ServerChain(certificate, true, deadline);
    if (revocation.chain == nullptr ||
        (revocation.chain->TrustStatus.dwErrorStatus & CERT_TRUST_IS_REVOKED) != 0) {
        return TlsFailure::OtherCertificateFault;
    }
    return std::nullopt;
}

std::string HandshakeFailureMessage(const error_code& error, bool plainHttp,
                                    const std::string& host) {
    if (error == beast::error::timeout) return ConnectTimeoutMessage();
    if (plainHttp) return TlsFailureMessage(TlsFailure::PlainHttp, host);
    const bool brokenOff = error.category() == boost::system::system_category() &&
                           (static_cast<unsigned long>(error.value()) & 0x80000000u) != 0;
    if (brokenOff || error == asio::error::eof || error == asio::error::connection_reset) {
        return TlsFailureMessage(TlsFailure::Refused, host);
    }
    return SocketErrorMessage(error);
}

}  // namespace

struct TlsConnection::Credentials {
    CredHandle handle{};
    bool acquired = false;
    ~Credentials() {
        if (acquired) FreeCredentialsHandle(&handle);
    }
};

TlsConnection::TlsConnection() : credentials_(std::make_unique<Credentials>()) {}

TlsConnection::~TlsConnection() { Close(); }

void TlsConnection::Open(const std::string& host, std::uint16_t port,
                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!credentials_->acquired) {
        // TLS 1.2 at least; the certificate is checked below, not by Schannel, so that each
        // fault has its own message.
        SCHANNEL_CRED settings{};
        settings.dwVersion = SCHANNEL_CRED_VERSION;
        settings.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
        settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
        TimeStamp expiry;
        const SECURITY_STATUS status = AcquireCredentialsHandleW(
            nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr, &settings,
            nullptr, nullptr, &credentials_->handle, &expiry);
        if (status != SEC_E_OK) {
            throw ExchangeFailure(SocketErrorMessage(
                error_code(static_cast<int>(status), boost::system::system_category())));
        }
        credentials_->acquired = true;
    }
    SchannelStream& stream = ConnectNewStream(*this, host, port, deadline, credentials_->handle);
    const error_code error =
        Await([&](auto handler) { stream.async_handshake(host, std::move(handler)); });
    if (error) {
        const bool plainHttp = stream.AnsweredInPlainHttp();
        Close();
        throw ExchangeFailure(HandshakeFailureMessage(error, plainHttp, host));
    }
    CertificateHolder certificate{stream.RemoteCertificate()};
    if (auto failure = CertificateFailure(certificate.certificate, host, deadline)) {
        Close();
        throw ExchangeFailure(TlsFailureMessage(*failure, host));
    }
}

}  // namespace tolvex::update
