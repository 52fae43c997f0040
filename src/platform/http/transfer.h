// One download as a transport carries it (frontend/download_transport.h), and how its end is
// concluded: the body is checked, decoded or read on the transport's side (concludeBody), so no
// frame pays for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/download_transport.h"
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

void failTransfer(Transfer& transfer, DownloadResult result, const std::string& why);
// A body that arrived whole with a success status: the text, the document read from it or the
// picture decoded from it (a data-processing error when it is none within the limits).
void concludeBody(Transfer& transfer, const std::vector<uint8_t>& body);

}  // namespace carpark
