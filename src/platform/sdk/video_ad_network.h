// The stand-in for the second ad network's SDK, one per engine: so far only its start-up and
// its is-initialised query. Headless, initialising succeeds at once; scenarios may also mark
// it initialised directly.
#pragma once
#include "core/engine.h"

namespace carpark {

class VideoAdNetwork : public FrameStage {
public:
    explicit VideoAdNetwork(Engine&) {}
    static VideoAdNetwork& of(Engine& engine) { return engine.subsystem<VideoAdNetwork>(); }

    void initialize() { initialized_ = true; }
    bool isInitialized() const { return initialized_; }
    void setInitialized(bool initialized) { initialized_ = initialized; }

private:
    bool initialized_ = false;
};

}  // namespace carpark
