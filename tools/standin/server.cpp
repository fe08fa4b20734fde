#include "server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <iostream>
#include <random>
#include <string>

namespace tolvex::standin {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// The service drops connections left idle; so does the stand-in, so that a client's reuse of a
// connection the other side has closed gets exercised in demos too.
constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr std::string_view kCookieName = "standin_session";

// Each digit takes the lowest four bits left, so 16 digits use up one 64-bit draw exactly; a draw
// ending in 0x2f starts the id with "f2". The static generator is seeded once and shared by later
// calls, which relies on main running the io_context on one thread.
std::string NewSessionId() {
    static std::mt19937_64 random{std::random_device{}()};
    constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (auto bits = random(); id.size() < 16; bits >>= 4) id += kHex[bits & 15];
    return id;
}

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

// Only the presence of the cookie name counts: ids are not kept after they are sent, so the value
// is compared with nothing. Without a Cookie field the view is empty and the result false.
bool CarriesSession(const http::request<http::string_body>& request) {
    auto cookies = View(request[http::field::cookie]);
    return cookies.find(std::string(kCookieName) + "=") != std::string_view::npos;
}

// The answer to one request, logged in one line without the password.
http::response<http::string_body> Respond(const http::request<http::string_body>& request,
                                          const Account& account, int connection) {
    bool hasSession = CarriesSession(request);
    auto method = View(request.method_string());
    auto target = View(request.target());
    Answer answer = AnswerRequest(method, target, account);
    std::cerr << method << ' ' << MaskPassword(target) << " -> " << answer.status;
    if (!answer.resultCode.empty()) std::cerr << " repy=" << answer.resultCode;
    std::cerr << (hasSession ? " (cookie sent back)" : " (no cookie)") << " on connection "
              << connection << std::endl;

    http::response<http::string_body> response{static_cast<http::status>(answer.status),
                                               request.version()};
    response.set(http::field::server, "tolvex-standin");
    response.set(http::field::content_type, answer.contentType);
    if (!hasSession) {
        response.set(http::field::set_cookie,
                     std::string(kCookieName) + "=" + NewSessionId() + "; path=/; HttpOnly");
    }
    response.keep_alive(request.keep_alive());
    response.body() = std::move(answer.body);
    response.prepare_payload();
    return response;
}

// One client's requests, over a tcp_stream or TLS over one.
template <class Stream>
asio::awaitable<void> Session(Stream& stream, const Account& account, int connection) {
    beast::flat_buffer buffer;
    bool malformed = false;
    try {
        while (true) {
            beast::get_lowest_layer(stream).expires_after(kIdleTimeout);
            http::request<http::string_body> request;
            co_await http::async_read(stream, buffer, request, asio::use_awaitable);
            auto response = Respond(request, account, connection);
            co_await http::async_write(stream, response, asio::use_awaitable);
            if (!response.keep_alive()) break;
        }
    } catch (const beast::system_error& failure) {
        // The client closed the connection or stayed silent: the usual ends of a session.
        if (failure.code() != http::error::end_of_stream &&
            failure.code() != beast::error::timeout &&
            failure.code() != asio::ssl::error::stream_truncated) {
            std::cerr << "connection ended: " << failure.code().message() << std::endl;
        }
        malformed =
            failure.code().category() == make_error_code(http::error::bad_method).category() &&
            failure.code() != http::error::end_of_stream;
    }
    // A web server answers bytes that are no request (a TLS hello among them) before it closes.
    if (malformed) {
        static constexpr std::string_view kBadRequest =
            "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        beast::error_code ignored;
        co_await asio::async_write(stream, asio::buffer(kBadRequest),
                                   asio::redirect_error(asio::use_awaitable, ignored));
    }
}

asio::awaitable<void> PlainSession(asio::ip::tcp::socket socket, Account account, int connection) {
    beast::tcp_stream stream(std::move(socket));
    co_await Session(stream, account, connection);
    beast::error_code ignored;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

asio::awaitable<void> TlsSession(asio::ip::tcp::socket socket, Account account,
                                 asio::ssl::context& tls, int connection) {
    asio::ssl::stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(socket)), tls);
    try {
        stream.next_layer().expires_after(kIdleTimeout);
        co_await stream.async_handshake(asio::ssl::stream_base::server, asio::use_awaitable);
    } catch (const beast::system_error& failure) {
        std::cerr << "TLS handshake failed: " << failure.code().message() << std::endl;
        co_return;
    }
    const char* name = SSL_get_servername(stream.native_handle(), TLSEXT_NAMETYPE_host_name);
    std::cerr << "TLS connection " << connection << " for " << (name ? name : "no name")
              << std::endl;
    co_await Session(stream, account, connection);
    // close_notify, then FIN; a client that has gone makes this fail, which changes nothing.
    beast::error_code ignored;
    stream.next_layer().expires_after(std::chrono::seconds(1));
    co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, ignored));
    stream.next_layer().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace

asio::awaitable<void> Serve(asio::ip::tcp::acceptor acceptor, Account account,
                            asio::ssl::context* tls) {
    for (int connection = 1;; ++connection) {
        auto socket = co_await acceptor.async_accept(asio::use_awaitable);
        if (tls != nullptr) {
            asio::co_spawn(acceptor.get_executor(),
                           TlsSession(std::move(socket), account, *tls, connection),
                           asio::detached);
        } else {
            asio::co_spawn(acceptor.get_executor(),
                           PlainSession(std::move(socket), account, connection), asio::detached);
        }
    }
}

}  // namespace tolvex::standin
