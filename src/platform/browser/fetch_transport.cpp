/*
 * Runs downloads through the page's fetch. start passes the address and limits to the page and
 * files the Transfer under the id it gets back; when the page reports that id through
 * carparkFetchEnded, ended concludes or fails the Transfer and moves it to a second list, which
 * collect empties. A Transfer is owned by one of the two containers until it is collected. The
 * page holds the transport's address, so the object must stay where it is until its destructor has
 * told the page to let go.
 */
#include "browser/fetch_transport.h"

#include <emscripten.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "http/transfer.h"

// The page's side (fetch_transport.js).
extern "C" {
// The limits cross as doubles, JavaScript's own number type, which holds whole numbers exactly up
// to 2 to the power 53.
int fetchStart(void* transport, const char* address, double connectMilliseconds,
               double stallBytesPerSecond, double stallSeconds, double totalSeconds,
               double maxBodyBytes);
void fetchAbandon(void* transport);
}

namespace carpark {

namespace {

// How a fetch ended, as fetch_transport.js tells it.
enum class FetchEnd : int {
    // The numbers are an agreement with the script and arrive as a plain int, so a change here
    // needs the same change there.
    body = 0,            // the whole body arrived
    status = 1,          // an HTTP error status; the body was not read
    tooLarge = 2,        // the body passed the size limit
    connectTimeOut = 3,  // no response headers in time
    stalled = 4,
    deadline = 5,
    unreachable = 6,  // the browser refused or could not reach the address
};

// The native client's texts for the same failures, so a log reads alike on both.
std::string whyItFailed(FetchEnd end, const DownloadLimits& limits, int64_t status,
                        double milliseconds, double bytes) {
    // Cuts off the fraction: 1234.9 milliseconds reads as 1234.
    const auto whole = [](double value) { return std::to_string(static_cast<int64_t>(value)); };
    switch (end) {
        case FetchEnd::status:
            return "HTTP status " + std::to_string(status);
        case FetchEnd::tooLarge:
            return "body larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
        case FetchEnd::connectTimeOut:
            return "Connection timed out after " + whole(milliseconds) + " milliseconds";
        case FetchEnd::stalled:
            return "Operation too slow. Less than " + std::to_string(limits.stallBytesPerSecond) +
                   " bytes/sec transferred the last " + std::to_string(limits.stallSeconds) +
                   " seconds";
        case FetchEnd::deadline:
            return "Operation timed out after " + whole(milliseconds) + " milliseconds with " +
                   whole(bytes) + " bytes received";
        // A whole body does not come this way, as ended concludes it instead; it is listed so that
        // the switch names every value.
        case FetchEnd::body:
        case FetchEnd::unreachable:
            break;
    }
    return "Couldn't connect to server";
}

// A 404 becomes a protocol error and an oversized body a data processing error. Both time-outs, a
// stall and an unreachable address all count as connection errors.
DownloadResult resultOf(FetchEnd end) {
    switch (end) {
        case FetchEnd::status:
            return DownloadResult::protocolError;
        case FetchEnd::tooLarge:
            return DownloadResult::dataProcessingError;
        default:
            return DownloadResult::connectionError;
    }
}

class FetchTransport : public DownloadTransport {
public:
    // The page has to drop its fetches while the object still exists, since a later report would
    // call into freed memory. Transfers not yet collected are destroyed with the containers and
    // get no result.
    ~FetchTransport() override { fetchAbandon(this); }

    void start(std::unique_ptr<Transfer> transfer) override {
        const DownloadLimits& limits = transfer->limits;
        const int id = fetchStart(
            this, transfer->address.c_str(), static_cast<double>(limits.connectMilliseconds),
            static_cast<double>(limits.stallBytesPerSecond),
            static_cast<double>(limits.stallSeconds), static_cast<double>(limits.totalSeconds),
            static_cast<double>(limits.maxBodyBytes));
        // The id is known only once fetchStart has returned, so the page must report an end after
        // that: a report from inside the call would find no entry and be ignored.
        inFlight_.emplace(id, std::move(transfer));
    }

    // Ended transfers still count until they are collected, so a caller that waits for zero does
    // not miss the last results.
    std::size_t outstanding() const override { return inFlight_.size() + ended_.size(); }

    std::vector<std::unique_ptr<Transfer>> collect(std::chrono::steady_clock::time_point) override {
        // Leaves an empty list behind, so a transfer is handed out once. The time passed in is not
        // used, as the limits were given to the page at the start.
        return std::exchange(ended_, {});
    }

    // Between two frames: the body is checked and decoded here, so no frame pays for it.
    void ended(int id, FetchEnd end, int64_t status, const uint8_t* body, std::size_t size,
               double milliseconds, double bytes) {
        auto found = inFlight_.find(id);
        // An id that is not in flight is ignored, which also makes a second report of the same end
        // harmless.
        if (found == inFlight_.end()) return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        inFlight_.erase(found);
        transfer->status = status;
        // The body is copied into a vector, so this code needs the page's buffer only for the
        // length of the call.
        if (end == FetchEnd::body)
            concludeBody(*transfer, std::vector<uint8_t>(body, body + size));
        else
            failTransfer(*transfer, resultOf(end),
                         whyItFailed(end, transfer->limits, status, milliseconds, bytes));
        ended_.push_back(std::move(transfer));
    }

private:
    std::map<int, std::unique_ptr<Transfer>> inFlight_;
    std::vector<std::unique_ptr<Transfer>> ended_;
};

}  // namespace

std::unique_ptr<DownloadTransport> makeFetchTransport() {
    return std::make_unique<FetchTransport>();
}

}  // namespace carpark

// Called from the script by its plain C name; with no caller in C++, the keepalive mark stops the
// linker from dropping it. `transport` must be the pointer that start gave to fetchStart, as the
// cast back from void* relies on it.
extern "C" EMSCRIPTEN_KEEPALIVE void carparkFetchEnded(void* transport, int id, int end, int status,
                                                       const uint8_t* body, std::size_t size,
                                                       double milliseconds, double bytes) {
    static_cast<carpark::FetchTransport*>(transport)->ended(
        id, static_cast<carpark::FetchEnd>(end), status, body, size, milliseconds, bytes);
}
