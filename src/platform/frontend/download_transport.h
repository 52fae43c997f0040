// How downloads travel for the HTTP client (http/http_client.h): a transport carries GET
// transfers (http/transfer.h) in the background and hands back those that ended when the client
// collects them, once a frame on the main thread. The front end chooses the transport
// (frontend/front_end.h): the native one runs the transfers on a thread of its own
// (http/native_transport.h); one that cannot wait, as a browser's fetch cannot, returns from
// collect at once with what has ended.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace carpark {

struct Transfer;

class DownloadTransport {
public:
    virtual ~DownloadTransport() = default;
    virtual void start(std::unique_ptr<Transfer> transfer) = 0;
    // Started and not yet collected.
    virtual std::size_t outstanding() const = 0;
    // The transfers that ended, waiting until `deadline` at most for all of them to end.
    virtual std::vector<std::unique_ptr<Transfer>> collect(
        std::chrono::steady_clock::time_point deadline) = 0;
};

}  // namespace carpark
