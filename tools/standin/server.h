#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "service.h"

namespace tolvex::standin {

// Accepts connections on acceptor for ever and serves each in a coroutine of its own: HTTP/1.1
// requests answered one after another on the same connection until the client closes it, asks
// to close it, or leaves it idle too long. Logs one line per request to stderr, with the number
// of its connection. With tls, every connection speaks TLS from its first byte; each handshake
// is logged with the name the client sent (SNI), and a failed one is logged and dropped.
boost::asio::awaitable<void> Serve(boost::asio::ip::tcp::acceptor acceptor, Account account,
                                   boost::asio::ssl::context* tls);

}  // namespace tolvex::standin
