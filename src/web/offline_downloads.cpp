// The browser build's downloads until the page fetches through the browser: every download
// ends at once as a connection error, as it would on a phone without a network, which the game
// already handles (the offline ads, the remote configuration's defaults).
#include <utility>

#include "http/native_transport.h"

namespace carpark {

namespace {
class OfflineTransport : public DownloadTransport {
public:
    void start(std::unique_ptr<Transfer> transfer) override {
        failTransfer(*transfer, DownloadResult::connectionError,
                     "this build downloads nothing yet");
        ended_.push_back(std::move(transfer));
    }
    std::size_t outstanding() const override { return ended_.size(); }
    std::vector<std::unique_ptr<Transfer>> collect(std::chrono::steady_clock::time_point) override {
        return std::exchange(ended_, {});
    }

private:
    std::vector<std::unique_ptr<Transfer>> ended_;
};
}  // namespace

std::unique_ptr<DownloadTransport> makeNativeTransport() {
    return std::make_unique<OfflineTransport>();
}

}  // namespace carpark
