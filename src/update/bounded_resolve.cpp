#include "bounded_resolve.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tolvex::update {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// What the resolving thread hands back; shared, so that a thread that outlives the bound
// finishes into it alone.
struct Resolution {
    std::mutex mutex;
    std::condition_variable_any finished;
    bool done = false;
    tcp::resolver::results_type endpoints;
    boost::system::error_code error;
};

}  // namespace

tcp::resolver::results_type ResolveWithin(const std::string& host, std::uint16_t port,
                                          std::chrono::milliseconds timeout,
                                          boost::system::error_code& error, std::stop_token abort) {
    // The system's resolver takes no bound: a DNS server that never answers holds it for the
    // resolver's own time-outs and attempts, often half a minute. So it runs on a thread of its
    // own, left behind when the bound passes; Asio's asynchronous resolver would not do, as
    // its thread is joined when the connection's context goes, at the program's end.
    auto resolution = std::make_shared<Resolution>();
    auto resolve = [resolution, host, port] {
        asio::io_context context;
        tcp::resolver resolver(context);
        boost::system::error_code resolveError;
        // No address_configured flag: on a machine with loopback alone it would hide 127.0.0.1.
        auto endpoints = resolver.resolve(tcp::v4(), host, std::to_string(port),
                                          tcp::resolver::numeric_service, resolveError);
        std::lock_guard lock(resolution->mutex);
        resolution->endpoints = std::move(endpoints);
        resolution->error = resolveError;
        resolution->done = true;
        resolution->finished.notify_one();
    };
    try {
        std::thread(resolve).detach();
    } catch (const std::system_error& failure) {
        // The system has no thread to spare: the update fails like a socket step.
        error =
            boost::system::error_code(failure.code().value(), boost::system::generic_category());
        return {};
    }

    std::unique_lock lock(resolution->mutex);
    if (!resolution->finished.wait_for(lock, abort, timeout, [&] { return resolution->done; })) {
        error = abort.stop_requested() ? asio::error::operation_aborted : asio::error::timed_out;
        return {};
    }
    error = resolution->error;
    if (!error && resolution->endpoints.empty()) error = asio::error::host_not_found;
    return resolution->endpoints;
}

}  // namespace tolvex::update
