#pragma once

#include <string_view>

#include "connection.h"
#include "reply_reader.h"
#include "update_client.h"

namespace tolvex::update {

// Throws the failure of writing the request: ClosedBeforeReply when the stream turned out
// reset or closed, as a reused connection that the service dropped while idle is.
[[noreturn]] void ThrowWriteFailure(const boost::system::error_code& error);

// Sends request on connection and reads its reply (see ReadReply), both before deadline.
// Throws as ReadReply does, and ThrowWriteFailure's failures. Closes the connection after any
// failure, whose leftovers (a late reply, unread bytes) must not meet the next request, and
// after a reply that does not let the connection carry another.
template <class AsyncStream>
Reply SendAndRead(BasicConnection<AsyncStream>& connection, std::string_view request,
                  Deadline deadline, const SetCookieSink& onSetCookie) {
    try {
        if (auto error = connection.Write(request, deadline)) ThrowWriteFailure(error);
        Reply reply = ReadReply(connection, deadline, onSetCookie);
        if (!reply.keepAlive) connection.Close();
        return reply;
    } catch (...) {
        connection.Close();
        throw;
    }
}

// What a reply means to the user: a status outside 2xx throws ExchangeFailure with the status
// line; otherwise the body is decoded and scanned for the result code. clock is read only for
// a success's time stamp.
UpdateOutcome OutcomeOfReply(Reply reply, const LocalClock& clock, const TimeStampFormat& format);

}  // namespace tolvex::update
