/*
 * Maps each reason for a failed secure connection to one fixed English sentence, keeping no state;
 * host appears only in the name mismatch.
 */
#include "tls_failure.h"

namespace tolvex::update {

std::string TlsFailureMessage(TlsFailure failure, std::string_view host) {
    // No default label, so compilers that check enum switches can warn when a new enumerator has
    // no text.
    switch (failure) {
        case TlsFailure::UntrustedAuthority:
            return "The service's certificate is not from an authority this computer trusts.";
        case TlsFailure::OtherName:
            // The view is copied into a string because a literal and a string_view have no common
            // operator+ before C++26.
            return "The service's certificate is for another name than " + std::string(host) + ".";
        case TlsFailure::Expired:
            return "The service's certificate has expired.";
        case TlsFailure::NotYetValid:
            return "The service's certificate is not valid yet: check this computer's date and "
                   "time.";
        case TlsFailure::OtherCertificateFault:
            return "The service's certificate is not valid for a secure connection.";
        case TlsFailure::Refused:
            return "The service refused or broke off the secure connection.";
        case TlsFailure::PlainHttp:
            return "The service answered without encryption on its secure port.";
    }
    // Reached only by a value that is no enumerator, such as one from a cast; the message is then
    // empty.
    return {};
}

}  // namespace tolvex::update
