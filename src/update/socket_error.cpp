/*
 * Words a socket failure the same way on every platform. An error is first looked up in a table
 * that supplies a Windows number and a fixed text. One that is not there keeps its own number and
 * takes the system's description, tidied to look like the table's texts.
 */
#include "socket_error.h"

#include <boost/asio/error.hpp>

#ifdef _WIN32
#include "system_message.h"
#endif

namespace tolvex::update {

namespace {

struct KnownError {
    boost::system::error_code error;
    int number;
    const char* description;
};

// Returns a pointer into the static table, valid for the rest of the program, or null when error
// is not listed.
const KnownError* FindKnown(const boost::system::error_code& error) {
    namespace e = boost::asio::error;
    // no_data shares the number and text of host_not_found, so both failed lookups read alike to
    // the user.
    static const KnownError kKnown[] = {
        {e::host_not_found, 11001, "Host not found."},
        {e::no_data, 11001, "Host not found."},
        {e::host_not_found_try_again, 11002, "Non-authoritative host not found."},
        {e::no_recovery, 11003, "This is a non-recoverable error."},
        {e::connection_refused, 10061, "Connection refused."},
        {e::timed_out, 10060, "Connection timed out."},
        {e::connection_reset, 10054, "Connection reset by peer."},
        // Writing to a connection that the peer has reset; Windows reports it as a reset too.
        {e::broken_pipe, 10054, "Connection reset by peer."},
        {e::connection_aborted, 10053, "Software caused connection abort."},
        {e::network_unreachable, 10051, "Network is unreachable."},
        {e::network_down, 10050, "Network is down."},
        {e::host_unreachable, 10065, "No route to host."},
        {e::network_reset, 10052, "Net dropped connection or reset."},
        {e::not_connected, 10057, "Socket is not connected."},
        {e::shut_down, 10058, "Cannot send after socket shutdown."},
        {e::address_in_use, 10048, "Address already in use."},
        {e::access_denied, 10013, "Permission denied."},
        {e::no_buffer_space, 10055, "No buffer space available."},
        {e::no_descriptors, 10024, "Too many open files."},
    };
    for (const auto& known : kKnown) {
        // Equality covers the category as well as the value, so the same number from an unrelated
        // category does not match.
        if (known.error == error) return &known;
    }
    return nullptr;
}

std::string Format(int number, std::string description) {
    // The empty test must come first, since back() needs at least one character. "connection
    // refused" ends up as "Connection refused.", and an empty text as a lone full stop.
    if (description.empty() || description.back() != '.') description += '.';
    if (description.size() > 0 && description[0] >= 'a' && description[0] <= 'z') {
        description[0] = static_cast<char>(description[0] - 'a' + 'A');
    }
    return "Socket Error # " + std::to_string(number) + "\r\n" + description;
}

// The system's own English text. Asio would give Windows' text in the user's language and
// code page.
std::string Description(const boost::system::error_code& error) {
#ifdef _WIN32
    // Only values of the system category are Windows error numbers; any other category has to
    // describe its own.
    if (error.category() == boost::system::system_category()) {
        return win32::SystemMessage(static_cast<unsigned long>(error.value()));
    }
#endif
    return error.message();
}

}  // namespace

std::string SocketErrorMessage(const boost::system::error_code& error) {
    if (const KnownError* known = FindKnown(error))
        return Format(known->number, known->description);
    return Format(error.value(), Description(error));
}

std::string ConnectTimeoutMessage() { return SocketErrorMessage(boost::asio::error::timed_out); }

}  // namespace tolvex::update
