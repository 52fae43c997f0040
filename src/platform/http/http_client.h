// HTTP downloads of texts and pictures (PNG, JPEG): GET of http and https addresses only,
// carried in the background by the front end's transport (http/download_transport.h) while the
// game's routine waits. A download ends on the main thread, as
// a frame begins, so a routine sees it end between two frames:
//
//   auto download = engine.subsystem<HttpClient>().getText(address);
//   auto ended = waitFor([download] { return download->ended(); });
//   co_await ended;
//
// Every download is bounded (DownloadLimits): a connect time-out, an abort when the transfer
// stalls and an overall deadline end it as a connection error, a body over the size limit or a
// picture that cannot be decoded as a data-processing error, an HTTP error status as a protocol
// error. Frames never wait for the network beyond one rule: while a download is in flight a frame
// lasts at least its real interval in wall time, so a virtual clock cannot outrun the network (a
// windowed frame already lasts that long and never waits).
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "picture/picture.h"

namespace carpark {

class DownloadTransport;
struct JsonDocument;

enum class DownloadResult {
    inProgress,
    success,
    connectionError,      // no connection, a time-out, a stalled transfer, a refused address
    protocolError,        // the server answered with an HTTP error status (400 and above)
    dataProcessingError,  // a body too large, or one that is not a picture
};

struct DownloadLimits {
    int64_t connectMilliseconds = 10000;
    // A transfer slower than this over `stallSeconds` is abandoned; a server that accepts the
    // connection and never answers counts as stalled too.
    int64_t stallBytesPerSecond = 64;
    int64_t stallSeconds = 15;
    // However steadily a slow server sends, a download ends by then: frames wait for the
    // network while one is in flight, so a trickle would slow the game to real time for hours.
    int64_t totalSeconds = 30;
    std::size_t maxBodyBytes = std::size_t{16} << 20;
    int64_t maxPicturePixels = int64_t{4096} * 4096;
};

struct Download {
    std::string address;
    DownloadResult result = DownloadResult::inProgress;
    std::string error;   // what went wrong, naming the address; empty on success
    std::string text;    // the body, for text downloads that succeeded
    PictureRef picture;  // the decoded picture, for picture downloads that succeeded
    // The body read as a JSON document on the download's own thread, for document downloads
    // that succeeded; it may be one the reader refuses (its `error` says why).
    std::shared_ptr<const JsonDocument> document;
    int64_t status = 0;  // the HTTP status, 0 when no answer came

    bool ended() const { return result != DownloadResult::inProgress; }
};

class HttpClient : public FrameStage {
public:
    explicit HttpClient(Engine& engine);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<const Download> getText(const std::string& address);
    std::shared_ptr<const Download> getPicture(const std::string& address);
    // A text download that also arrives read as a JSON document, so a large one costs the
    // frames nothing.
    std::shared_ptr<const Download> getDocument(const std::string& address);

    // Applies to downloads started afterwards.
    void setLimits(const DownloadLimits& limits) { limits_ = limits; }
    const DownloadLimits& limits() const { return limits_; }

    void frameBegun(double realDelta) override;

private:
    enum class Body { text, picture, document };
    std::shared_ptr<const Download> start(const std::string& address, Body body);

    Engine& engine_;
    DownloadLimits limits_;
    std::unique_ptr<DownloadTransport> transport_;  // made with the first download
    std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace carpark
