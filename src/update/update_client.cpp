#include "update_client.h"

#include "connection.h"
#include "cookie_jar.h"
#include "exchange.h"
#include "input_check.h"
#include "request_target.h"
#include "request_writer.h"

namespace tolvex::update {

struct UpdateClient::Impl {
    ExchangeSettings settings;
    LocalClock clock;
    TimeStampFormat format;
    CookieJar cookies;
    Connection connection;

    Reply Exchange(const std::string& target);
    Reply SendRequest(const std::string& target);
};

UpdateClient::UpdateClient(ExchangeSettings settings, LocalClock clock, TimeStampFormat format)
    : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    impl_->clock = std::move(clock);
    impl_->format = std::move(format);
}

UpdateClient::~UpdateClient() = default;

UpdateOutcome UpdateClient::RunUpdate(UpdateMode mode, const UpdateFields& fields) {
    if (impl_->connection.Aborted()) throw ExchangeAborted();
    if (auto missing = CheckFields(mode, fields)) return *missing;
    try {
        return OutcomeOfReply(impl_->Exchange(RequestTarget(fields)), impl_->clock, impl_->format);
    } catch (...) {
        // Whatever the exchange failed with, the abort caused it.
        if (impl_->connection.Aborted()) throw ExchangeAborted();
        throw;
    }
}

void UpdateClient::Abort() { impl_->connection.Abort(); }

Reply UpdateClient::Impl::Exchange(const std::string& target) {
    // The service closes idle connections long before the next automatic update, so look
    // before reusing one.
    bool reused = connection.IsOpen() && !connection.IsStale();
    if (!reused) {
        connection.Open(settings.serviceHost, settings.port, settings.connectTimeout);
    }
    try {
        return SendRequest(target);
    } catch (const ClosedBeforeReply&) {
        if (!reused) throw;
    }
    // It closed between the look and the request, before any byte of a reply: the GET is
    // idempotent, so it goes once more, on a new connection.
    connection.Open(settings.serviceHost, settings.port, settings.connectTimeout);
    return SendRequest(target);
}

Reply UpdateClient::Impl::SendRequest(const std::string& target) {
    auto now = CookieJar::Clock::now();
    std::string cookieHeader = cookies.CookieHeader(settings.serviceHost, kUpdatePath, false, now);
    std::string request =
        RequestBytes(target, HostFieldValue(settings.serviceHost, settings.port), cookieHeader);
    auto deadline = Deadline::clock::now() + settings.replyTimeout;
    return SendAndRead(connection, request, deadline, [&](std::string_view setCookie) {
        cookies.SetCookie(setCookie, settings.serviceHost, kUpdatePath, CookieJar::Clock::now());
    });
}

}  // namespace tolvex::update
