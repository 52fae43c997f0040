// The browser build's downloads until the page fetches through the browser: every download
// ends at once as a connection error, as it would on a phone without a network, which the game
// already handles (the offline ads, the remote configuration's defaults).
#include "http/http_client.h"

namespace carpark {

class HttpClient::Worker {};

HttpClient::HttpClient(Engine& /*engine*/) {}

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

std::shared_ptr<const Download> HttpClient::start(const std::string& address, Body /*body*/) {
    auto download = std::make_shared<Download>();
    download->address = address;
    download->result = DownloadResult::connectionError;
    download->error = "\"" + address + "\": this build downloads nothing yet";
    return download;
}

void HttpClient::frameBegun(double /*realDelta*/) {}

}  // namespace carpark
