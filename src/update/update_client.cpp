#include "update_client.h"

#include <boost/asio/error.hpp>

#include "charset.h"
#include "connection.h"
#include "cookie_jar.h"
#include "input_check.h"
#include "marker_scan.h"
#include "reply_reader.h"
#include "request_target.h"
#include "request_writer.h"
#include "result_outcome.h"

namespace tolvex::update {

struct UpdateClient::Impl {
    ExchangeSettings settings;
    LocalClock clock;
    TimeStampFormat format;
    CookieJar cookies;
    Connection connection;

    Reply Exchange(const std::string& target);
    Reply SendAndRead(const std::string& target);
};

UpdateClient::UpdateClient(ExchangeSettings settings, LocalClock clock, TimeStampFormat format)
    : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    impl_->clock = std::move(clock);
    impl_->format = std::move(format);
}

UpdateClient::~UpdateClient() = default;

UpdateOutcome UpdateClient::RunUpdate(UpdateMode mode, const UpdateFields& fields) {
    if (auto missing = CheckFields(mode, fields)) return *missing;
    Reply reply = impl_->Exchange(RequestTarget(fields));
    if (reply.status < 200 || reply.status > 299) throw ExchangeFailure(reply.statusLine);
    std::string text = DecodeToUtf8(std::move(reply.body), CharsetOf(reply.contentType));
    std::string code = ScanResultCode(text);
    return OutcomeForCode(code, impl_->clock(), impl_->format, std::move(text));
}

Reply UpdateClient::Impl::Exchange(const std::string& target) {
    // The service closes idle connections long before the next automatic update, so look
    // before reusing one.
    bool reused = connection.IsOpen() && !connection.IsStale();
    if (!reused) {
        connection.Open(settings.serviceHost, settings.port, settings.connectTimeout);
    }
    try {
        return SendAndRead(target);
    } catch (const ClosedBeforeReply&) {
        if (!reused) throw;
    }
    // It closed between the look and the request, before any byte of a reply: the GET is
    // idempotent, so it goes once more, on a new connection.
    connection.Open(settings.serviceHost, settings.port, settings.connectTimeout);
    return SendAndRead(target);
}

Reply UpdateClient::Impl::SendAndRead(const std::string& target) {
    auto now = CookieJar::Clock::now();
    std::string cookieHeader = cookies.CookieHeader(settings.serviceHost, kUpdatePath, false, now);
    std::string request =
        RequestBytes(target, HostFieldValue(settings.serviceHost, settings.port), cookieHeader);
    auto deadline = Connection::Deadline::clock::now() + settings.replyTimeout;
    try {
        if (auto error = connection.Write(request, deadline)) {
            bool lost = error == boost::asio::error::broken_pipe ||
                        error == boost::asio::error::connection_reset;
            std::string message = ExchangeErrorMessage(error);
            if (lost) throw ClosedBeforeReply(message);
            throw ExchangeFailure(message);
        }
        Reply reply = ReadReply(connection, deadline, [&](std::string_view setCookie) {
            cookies.SetCookie(setCookie, settings.serviceHost, kUpdatePath,
                              CookieJar::Clock::now());
        });
        if (!reply.keepAlive) connection.Close();
        return reply;
    } catch (...) {
        connection.Close();
        throw;
    }
}

}  // namespace tolvex::update
