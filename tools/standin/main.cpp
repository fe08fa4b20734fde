// tolvex-standin [--tls CERTIFICATE KEY] PORT ACCOUNT PASSWORD: a local stand-in of the
// dynamic-DNS service on 127.0.0.1, for demos and end-to-end tests; with --tls it speaks TLS
// with that certificate chain and key (PEM files). Port 0 picks a free port; the port in use is
// printed on the first line of stderr.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>

#include "server.h"

namespace asio = boost::asio;

int main(int argc, char** argv) {
    std::optional<asio::ssl::context> tls;
    const bool withTls = argc == 7 && std::string_view(argv[1]) == "--tls";
    char** args = withTls ? argv + 3 : argv;
    std::uint16_t port = 0;
    std::string_view portText = argc == 4 || withTls ? args[1] : "";
    auto [end, error] = std::from_chars(portText.begin(), portText.end(), port);
    if (portText.empty() || error != std::errc() || end != portText.end()) {
        std::cerr << "usage: tolvex-standin [--tls CERTIFICATE KEY] PORT ACCOUNT PASSWORD\n";
        return 2;
    }
    try {
        if (withTls) {
            tls.emplace(asio::ssl::context::tls_server);
            tls->use_certificate_chain_file(argv[2]);
            tls->use_private_key_file(argv[3], asio::ssl::context::pem);
        }
        asio::io_context io;
        asio::ip::tcp::acceptor acceptor(
            io, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
        std::cerr << "tolvex-standin listening on 127.0.0.1:" << acceptor.local_endpoint().port()
                  << (withTls ? " (TLS)" : "") << std::endl;

        asio::signal_set stop(io, SIGINT, SIGTERM);
        stop.async_wait([&io](auto, int) { io.stop(); });
        asio::co_spawn(
            io,
            tolvex::standin::Serve(std::move(acceptor), {args[2], args[3]}, tls ? &*tls : nullptr),
            [](std::exception_ptr failure) {
                if (failure) std::rethrow_exception(failure);
            });
        io.run();
    } catch (const std::exception& failure) {
        std::cerr << "tolvex-standin: " << failure.what() << std::endl;
        return 1;
    }
    return 0;
}
