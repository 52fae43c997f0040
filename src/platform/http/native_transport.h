// The native download transport (frontend/download_transport.h): libcurl's multiplexed transfers on
// a background thread of their own, started with the first download, with the limits enforced
// by the library (connect time-out, stall, deadline, body size) and redirects followed within
// http and https. The desktop and headless front ends download through it.
#pragma once
#include <memory>

#include "http/transfer.h"

namespace carpark {

std::unique_ptr<DownloadTransport> makeNativeTransport();

}  // namespace carpark
