#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

namespace tolvex::update {

// Resolves host to its IPv4 addresses, with port as the endpoints' port, and gives up after
// timeout or once abort is requested. Returns the endpoints; sets error to the resolver's error,
// to host_not_found when there is no address, to boost::asio::error::timed_out at the bound, to
// operation_aborted at abort, or to the system's error when no thread could be started for it.
// Throws only std::bad_alloc.
boost::asio::ip::tcp::resolver::results_type ResolveWithin(const std::string& host,
                                                           std::uint16_t port,
                                                           std::chrono::milliseconds timeout,
                                                           boost::system::error_code& error,
                                                           std::stop_token abort = {});

}  // namespace tolvex::update
