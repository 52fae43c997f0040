/*
 * Writes the outcome of a transfer into the Transfer itself, never into the shared Download, so it
 * can run on a background thread.
 */
#include "http/transfer.h"

#include "types/json_text.h"

namespace carpark {

// Puts the address in front, so callers pass only the reason.
void failTransfer(Transfer& transfer, DownloadResult result, const std::string& why) {
    transfer.result = result;
    transfer.error = transfer.address + ": " + why;
}

void concludeBody(Transfer& transfer, const std::vector<uint8_t>& body) {
    if (transfer.picture) {
        auto picture = decodePicture(body, transfer.limits.maxPicturePixels);
        if (!picture)
            return failTransfer(transfer, DownloadResult::dataProcessingError,
                                "the body is not a PNG or JPEG picture of at most " +
                                    std::to_string(transfer.limits.maxPicturePixels) + " pixels");
        picture->name = transfer.address;
        transfer.decoded = std::make_shared<Picture>(std::move(*picture));
    } else {
        transfer.text.assign(body.begin(), body.end());
        // The text is kept beside the parsed document, and the result is success whatever the
        // reader made of it.
        if (transfer.document) transfer.parsed = readJsonDocument(transfer.text);
    }
    transfer.result = DownloadResult::success;
}

}  // namespace carpark
