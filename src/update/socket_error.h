#pragma once

#include <boost/system/error_code.hpp>
#include <string>

namespace tolvex::update {

// "Socket Error # " + the Windows socket error number + CR LF + a short English description.
// The numbers are those of Windows on every platform, because users and the service's help
// pages know them. An error without a Windows counterpart keeps the form with the system's
// own number and description. Never throws except std::bad_alloc.
std::string SocketErrorMessage(const boost::system::error_code& error);

// The message when connecting outlasts its bound, the same as the system's own connect
// time-out.
std::string ConnectTimeoutMessage();

}  // namespace tolvex::update
