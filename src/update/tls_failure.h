#pragma once

#include <string>
#include <string_view>

namespace tolvex::update {

// Why a secure connection to the service could not be made, each with a text of its own.
enum class TlsFailure {
    UntrustedAuthority,
    OtherName,
    Expired,
    NotYetValid,
    OtherCertificateFault,  // revoked, of the wrong use, badly signed, ...
    Refused,                // the service refused the handshake or broke it off
    PlainHttp,              // the service answered without TLS
};

// The message shown for failure on a connection to host.
std::string TlsFailureMessage(TlsFailure failure, std::string_view host);

}  // namespace tolvex::update
