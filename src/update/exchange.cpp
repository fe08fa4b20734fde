/*
 * Turns a failed write into one of two exceptions, and a finished reply into the outcome for the
 * user.
 */
#include "exchange.h"

#include <boost/asio/error.hpp>

#include "charset.h"
#include "marker_scan.h"
#include "result_outcome.h"

namespace tolvex::update {

void ThrowWriteFailure(const boost::system::error_code& error) {
    const bool lost =
        error == boost::asio::error::broken_pipe || error == boost::asio::error::connection_reset;
    // Both errors mean the peer is gone; any other, such as a timeout, is a plain ExchangeFailure.
    if (lost) throw ClosedBeforeReply(ExchangeErrorMessage(error));
    throw ExchangeFailure(ExchangeErrorMessage(error));
}

UpdateOutcome OutcomeOfReply(Reply reply, const LocalClock& clock, const TimeStampFormat& format) {
    if (reply.status < 200 || reply.status > 299) throw ExchangeFailure(reply.statusLine);
    std::string text = DecodeToUtf8(std::move(reply.body), CharsetOf(reply.contentType));
    std::string code = ScanResultCode(text);
    // code is its own string, so text can be moved.
    return OutcomeForCode(code, clock(), format, std::move(text));
}

}  // namespace tolvex::update
