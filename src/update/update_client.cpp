#include "update_client.h"

#include <variant>

#include "connection.h"
#include "cookie_jar.h"
#include "exchange.h"
#include "input_check.h"
#include "request_target.h"
#include "request_writer.h"
#include "tls_connection.h"

namespace tolvex::update {

struct UpdateClient::Impl {
    Impl(ExchangeSettings settings, LocalClock clock, TimeStampFormat format)
        : settings(std::move(settings)), clock(std::move(clock)), format(std::move(format)) {
        // Chosen once: a TLS client never sends a byte over plain TCP.
        if (this->settings.tls) connection.emplace<TlsConnection>();
    }

    ExchangeSettings settings;
    LocalClock clock;
    TimeStampFormat format;
    CookieJar cookies;
    std::variant<Connection, TlsConnection> connection;

    bool Aborted() const {
        return std::visit([](const auto& connection) { return connection.Aborted(); }, connection);
    }

    template <class AnyConnection>
    Reply Exchange(AnyConnection& connection, const std::string& target);
    template <class AnyConnection>
    Reply SendRequest(AnyConnection& connection, const std::string& target);
};

UpdateClient::UpdateClient(ExchangeSettings settings, LocalClock clock, TimeStampFormat format)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(clock), std::move(format))) {}

UpdateClient::~UpdateClient() = default;

UpdateOutcome UpdateClient::RunUpdate(UpdateMode mode, const UpdateFields& fields) {
    if (impl_->Aborted()) throw ExchangeAborted();
    if (auto missing = CheckFields(mode, fields)) return *missing;
    try {
        Reply reply = std::visit(
            [&](auto& connection) { return impl_->Exchange(connection, RequestTarget(fields)); },
            impl_->connection);
        return OutcomeOfReply(std::move(reply), impl_->clock, impl_->format);
    } catch (...) {
        // Whatever the exchange failed with, the abort caused it.
        if (impl_->Aborted()) throw ExchangeAborted();
        throw;
    }
}

void UpdateClient::Abort() {
    std::visit([](auto& connection) { connection.Abort(); }, impl_->connection);
}

template <class AnyConnection>
Reply UpdateClient::Impl::Exchange(AnyConnection& connection, const std::string& target) {
    // The service closes idle connections long before the next automatic update, so look
    // before reusing one.
    bool reused = connection.IsOpen() && !connection.IsStale();
    if (!reused) {
        connection.Open(settings.serviceHost, settings.port, settings.connectTimeout);
    }
    try {
        return SendRequest(connection, target);
    } catch (const ClosedBeforeReply&) {
        if (!reused) throw;
    }
    // It closed between the look and the request, before any byte of a reply: the GET is
    // idempotent, so it goes once more, on a new connection.
    connection.Open(settings.serviceHost, settings.port, settings.connectTimeout);
    return SendRequest(connection, target);
}

template <class AnyConnection>
Reply UpdateClient::Impl::SendRequest(AnyConnection& connection, const std::string& target) {
    auto now = CookieJar::Clock::now();
    std::string cookieHeader =
        cookies.CookieHeader(settings.serviceHost, kUpdatePath, settings.tls, now);
    std::string request = RequestBytes(
        target, HostFieldValue(settings.serviceHost, settings.port, settings.tls), cookieHeader);
    auto deadline = Deadline::clock::now() + settings.replyTimeout;
    return SendAndRead(connection, request, deadline, [&](std::string_view setCookie) {
        cookies.SetCookie(setCookie, settings.serviceHost, kUpdatePath, CookieJar::Clock::now());
    });
}

}  // namespace tolvex::update
