// The browser build has no curl: whatever asks for the native transport fetches through the
// browser, with the same limits.
#include "browser/fetch_transport.h"
#include "http/native_transport.h"

namespace carpark {

std::unique_ptr<DownloadTransport> makeNativeTransport() {
    return makeFetchTransport();
}

}  // namespace carpark
