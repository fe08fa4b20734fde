// tolvex-standin PORT ACCOUNT PASSWORD: a local stand-in of the dynamic-DNS service on
// 127.0.0.1, for demos and end-to-end tests. Port 0 picks a free port; the port in use is
// printed on the first line of stderr.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string_view>

#include "server.h"

namespace asio = boost::asio;

int main(int argc, char** argv) {
    std::uint16_t port = 0;
    std::string_view portText = argc == 4 ? argv[1] : "";
    auto [end, error] = std::from_chars(portText.begin(), portText.end(), port);
    if (argc != 4 || portText.empty() || error != std::errc() || end != portText.end()) {
        std::cerr << "usage: tolvex-standin PORT ACCOUNT PASSWORD\n";
        return 2;
    }
    try {
        asio::io_context io;
        asio::ip::tcp::acceptor acceptor(
            io, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
        std::cerr << "tolvex-standin listening on 127.0.0.1:" << acceptor.local_endpoint().port()
                  << std::endl;

        asio::signal_set stop(io, SIGINT, SIGTERM);
        stop.async_wait([&io](auto, int) { io.stop(); });
        asio::co_spawn(io, tolvex::standin::Serve(std::move(acceptor), {argv[2], argv[3]}),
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
