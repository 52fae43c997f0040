/*
 * Remembers for each engine the front end that last served it; every engine without one gets the
 * same headless front end, made on first use.
 */
#include "frontend/front_end.h"

#include "store/store.h"
#include "types/per_engine.h"

namespace carpark {

namespace {
const PerEngine<FrontEnd*> serving{nullptr};
}

std::filesystem::path FrontEnd::savedGameFolder() const {
    return Store::defaultDirectory();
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
