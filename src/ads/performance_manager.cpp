/*
 * Reads the device's memory at the first run and compares it with the scene's minimum on request;
 * before that run the comparison uses whatever systemMemory holds, 0 by default.
 */
#include "ads/performance_manager.h"

#include "core/type_registry.h"
#include "engine/engine.h"

namespace carpark {

PerEngine<Ref<PerformanceManager>> PerformanceManager::Instance;

// Strictly more is needed: with a minimum of 2048, a device of 2048 is refused and one of 2049
// passes.
bool PerformanceManager::Check_If_System_Can_Handle_An_Ad() const {
    return systemMemory > minimum_Memeory_Allowing_Ads;
}

void PerformanceManager::onCreate() {
    // The first manager keeps the slot while its reference holds; a later one does not replace it.
    if (!Instance.get(engine())) Instance.in(engine()) = this;
}

void PerformanceManager::onFirstRun() {
    handlesLowMemory_ = true;
    systemMemory = object().engine().application().device().memoryMegabytes;
}

void PerformanceManager::onLowMemory() {
    if (handlesLowMemory_) object().engine().unloadUnusedAssets();
}

namespace {
using P = PerformanceManager;

}  // namespace

void registerPerformanceManager() {
    registerComponent<P>("PerformanceManager", [](TypeBuilder<P>& t) {
        t.field("minimum_Memeory_Allowing_Ads", &P::minimum_Memeory_Allowing_Ads);
        t.field("systemMemory", &P::systemMemory);
        t.operation("Check_If_System_Can_Handle_An_Ad", &P::Check_If_System_Can_Handle_An_Ad);
    });
}

}  // namespace carpark
