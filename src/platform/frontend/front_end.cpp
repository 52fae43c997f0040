#include "frontend/front_end.h"

#include "core/per_engine.h"
#include "http/native_transport.h"
#include "store/store.h"

namespace carpark {

namespace {
const PerEngine<FrontEnd*> serving{nullptr};
}

std::filesystem::path FrontEnd::savedGameFolder() const {
    return Store::defaultDirectory();
}

std::unique_ptr<DownloadTransport> HeadlessFrontEnd::downloadTransport() const {
    return makeNativeTransport();
}

void FrontEnd::serve(Engine& engine) {
    serving.in(engine) = this;
}

FrontEnd& FrontEnd::of(Engine& engine) {
    static HeadlessFrontEnd headless;
    FrontEnd* frontEnd = serving.in(engine);
    return frontEnd ? *frontEnd : headless;
}

}  // namespace carpark
