// The memory gate of full-screen ads: a device with no more memory than the scene's minimum is
// not asked to show one. It also answers the engine's low-memory notification by having the
// engine drop what nothing holds any more.
#pragma once
#include <cstdint>

#include "core/component.h"
#include "core/ref.h"
#include "types/per_engine.h"

namespace carpark {

class PerformanceManager : public Component {
public:
    static PerEngine<Ref<PerformanceManager>> Instance;

    int32_t minimum_Memeory_Allowing_Ads = 0;  // megabytes
    int32_t systemMemory = 0;                  // megabytes, read when it first runs

    bool Check_If_System_Can_Handle_An_Ad() const;

    void onCreate() override;
    void onFirstRun() override;
    void onLowMemory() override;

private:
    bool handlesLowMemory_ = false;  // from the first run on
};

}  // namespace carpark
