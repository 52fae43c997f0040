// Render targets: pictures a camera renders into, with the settings a real renderer needs
// (depth buffer bits, power-of-two sizing, not saved with the scene). The colour buffer is a
// Picture, so materials can show it and it can be read back like any other picture; it is made,
// transparent black, the first time it is asked for, so a run that draws nothing never pays for
// the scene's targets.
#pragma once
#include <memory>
#include <string>

#include "picture/picture.h"
#include "types/field_info.h"

namespace carpark {

struct RenderTarget {
    RenderTarget(int width, int height) : width_(width), height_(height) {}

    std::string name;
    int depthBits = 0;
    bool powerOfTwo = false;
    bool notSaved = false;

    int width() const { return width_; }
    int height() const { return height_; }
    // Never null.
    const PictureRef& colour() const;

private:
    int width_, height_;
    mutable PictureRef colour_;
};

using RenderTargetRef = std::shared_ptr<RenderTarget>;

inline constexpr int kMaxRenderTargetSide = 8192;

// Throws std::invalid_argument naming the size when a side is outside 1…kMaxRenderTargetSide.
RenderTargetRef makeRenderTarget(int width, int height, int depthBits);
// A copy of the whole target, named after it.
Picture readPicture(const RenderTarget& target);

// In a scene: null, or {"name", "width", "height", "depthBits"} for a new target.
template <>
struct Codec<RenderTargetRef> {
    static std::string name() { return "renderTarget"; }
    static json write(const RenderTargetRef& target);
    static RenderTargetRef read(const json& j, const ReadContext* context = nullptr);
};

}  // namespace carpark
