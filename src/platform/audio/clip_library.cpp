#include "audio/clip_library.h"

#include "log/log.h"

namespace carpark {

namespace {
// A clip name is a file name in the folder, never a path out of it.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}
}  // namespace

std::shared_ptr<const ClipSamples> ClipLibrary::find(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (auto known = clips_.find(name); known != clips_.end()) return known->second;
    std::shared_ptr<const ClipSamples> clip;
    try {
        if (!plainName(name)) throw WavError("not a file name");
        clip = std::make_shared<const ClipSamples>(readWav(folder_ / (name + ".wav")));
    } catch (const WavError& e) {
        logger().error("audio clip \"" + name + "\" plays as silence: " + e.what());
    }
    clips_.emplace(name, clip);
    return clip;
}

}  // namespace carpark
