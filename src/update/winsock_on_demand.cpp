#include "winsock_on_demand.h"

#include <winsock2.h>

#include <boost/asio/detail/winsock_init.hpp>

namespace tolvex::update {
namespace {

// Made before Asio's own static objects, it tells them that the program starts Winsock itself,
// so that none of them starts it before main.
__attribute__((init_priority(101)))
const boost::asio::detail::winsock_init<>::manual kWinsockStartedOnDemand;

}  // namespace

void StartWinsock() {
    // A failed start leaves every socket call failing, which each connection then reports.
    static const int started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    static_cast<void>(started);
}

}  // namespace tolvex::update
