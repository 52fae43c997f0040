// How downloads travel for the HTTP client (http/http_client.h): a transport carries GET
// transfers in the background and hands back those that ended when the client collects them,
// once a frame on the main thread. The body is checked, decoded or read on the transport's side
// (concludeBody), so no frame pays for it. The front end chooses the transport
// (frontend/front_end.h): the native one runs the transfers on a thread of its own
// (http/native_transport.h); one that cannot wait, as a browser's fetch cannot, returns from
// collect at once with what has ended.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "http/http_client.h"

namespace carpark {

// One download: what was asked for and, once it ended, what came of it.
struct Transfer {
    std::shared_ptr<Download> download;  // touched on the main thread only
    std::string address;
    bool picture = false;
    bool document = false;
    DownloadLimits limits;

    DownloadResult result = DownloadResult::inProgress;
    std::string error;  // naming the address
    std::string text;
    PictureRef decoded;
    std::shared_ptr<const JsonDocument> parsed;
    int64_t status = 0;
};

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

void failTransfer(Transfer& transfer, DownloadResult result, const std::string& why);
// A body that arrived whole with a success status: the text, the document read from it or the
// picture decoded from it (a data-processing error when it is none within the limits).
void concludeBody(Transfer& transfer, const std::vector<uint8_t>& body);

}  // namespace carpark
