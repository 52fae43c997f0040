/*
 * Starts downloads and publishes their outcome on the main thread. A request becomes a Transfer
 * for the transport to work on, while the caller holds the shared Download; frameBegun later
 * collects the ended transfers and moves their results into it. The transport must leave the
 * Download untouched, since game code reads it without a lock.
 */
#include "http/http_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "frontend/front_end.h"
#include "http/native_transport.h"
#include "http/transfer.h"

namespace carpark {

namespace {

using SteadyClock = std::chrono::steady_clock;

bool isWebAddress(const std::string& address) {
    std::string scheme = address.substr(0, address.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return address.find("://") != std::string::npos && (scheme == "http" || scheme == "https");
}

}  // namespace

HttpClient::HttpClient(Engine& engine) : engine_(engine) {}

// Defined here because the header only forward-declares DownloadTransport, and unique_ptr needs
// the complete type to delete it.
HttpClient::~HttpClient() = default;

std::shared_ptr<const Download> HttpClient::getText(const std::string& address) {
    return start(address, Body::text);
}

std::shared_ptr<const Download> HttpClient::getPicture(const std::string& address) {
    return start(address, Body::picture);
}

std::shared_ptr<const Download> HttpClient::getDocument(const std::string& address) {
    return start(address, Body::document);
}

std::shared_ptr<const Download> HttpClient::start(const std::string& address, Body body) {
    auto download = std::make_shared<Download>();
    download->address = address;
    // A refused address comes back already ended and never reaches the transport.
    if (!isWebAddress(address)) {
        download->result = DownloadResult::connectionError;
        download->error = "\"" + address + "\": only http and https addresses are fetched";
        return download;
    }
    if (!transport_) transport_ = FrontEnd::of(engine_).downloadTransport();
    if (!transport_) transport_ = makeNativeTransport();
    auto transfer = std::make_unique<Transfer>();
    transfer->download = download;
    transfer->address = address;
    transfer->picture = body == Body::picture;
    transfer->document = body == Body::document;
    transfer->limits = limits_;
    transport_->start(std::move(transfer));
    return download;
}

void HttpClient::frameBegun(double realDelta) {
    auto now = SteadyClock::now();
    if (transport_ && transport_->outstanding() > 0) {
        auto frameEnd = lastFrame_ + std::chrono::duration_cast<SteadyClock::duration>(
                                         std::chrono::duration<double>(realDelta));
        // With the last frame at 10.000 s, realDelta 0.020 and now at 10.005, collect may wait
        // until 10.020; with now at 10.030 it does not wait.
        for (auto& transfer : transport_->collect(std::max(now, frameEnd))) {
            Download& download = *transfer->download;
            download.status = transfer->status;
            download.error = std::move(transfer->error);
            download.text = std::move(transfer->text);
            download.picture = std::move(transfer->decoded);
            download.document = std::move(transfer->parsed);
            download.result = transfer->result;
        }
    }
    // Read again after the wait, so the next interval is measured from the end of this one.
    lastFrame_ = SteadyClock::now();
}

}  // namespace carpark
