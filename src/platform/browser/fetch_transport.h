// The browser's download transport (frontend/download_transport.h): each transfer is one fetch
// of the page's (fetch_transport.js), whose end comes back between two frames, so collect never
// waits. The limits are the native client's: no response headers within the connect time-out, a
// stall, the overall deadline and a body over the size limit (counted as it streams in) end a
// transfer with the texts the native client gives. Start, collect and the transport's end belong
// to the thread that runs the page's frames.
#pragma once
#include <memory>

#include "frontend/download_transport.h"

namespace carpark {

std::unique_ptr<DownloadTransport> makeFetchTransport();

}  // namespace carpark
