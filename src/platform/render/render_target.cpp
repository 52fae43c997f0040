/*
 * Builds size-checked render targets, hands out their colour picture and converts targets to and
 * from scene JSON. The JSON reader tests the sides itself before calling makeRenderTarget, so a
 * bad size in a scene surfaces as a ConversionError and not as std::invalid_argument. Reading a
 * target back goes through colour(), so a target nobody drew into yields a blank picture of its
 * size.
 */
#include "render/render_target.h"

#include <stdexcept>

#include "types/codec.h"

namespace carpark {

namespace {
bool validSide(int side) {
    return side >= 1 && side <= kMaxRenderTargetSide;
}
}  // namespace

RenderTargetRef makeRenderTarget(int width, int height, int depthBits) {
    if (!validSide(width) || !validSide(height))
        throw std::invalid_argument("render target size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is outside 1 to " +
                                    std::to_string(kMaxRenderTargetSide));
    auto target = std::make_shared<RenderTarget>(width, height);
    target->depthBits = depthBits;
    return target;
}

const PictureRef& RenderTarget::colour() const {
    // colour_ is mutable so that a const target can fill it; later calls return this same picture,
    // so its holders share one set of pixels.
    if (!colour_) colour_ = std::make_shared<Picture>(width_, height_);
    return colour_;
}

Picture readPicture(const RenderTarget& target) {
    Picture copy = *target.colour();
    copy.name = target.name;
    return copy;
}

json Codec<RenderTargetRef>::write(const RenderTargetRef& target) {
    if (!target) return nullptr;
    // Neither the pixels nor powerOfTwo and notSaved are written, so a target read back starts
    // with both flags false.
    return json{{"name", target->name},
                {"width", target->width()},
                {"height", target->height()},
                {"depthBits", target->depthBits}};
}

RenderTargetRef Codec<RenderTargetRef>::read(const json& j, const ReadContext*) {
    if (j.is_null()) return nullptr;
    if (!j.is_object()) conversionFailure("an object", j);
    auto side = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end())
            throw ConversionError(std::string("render target without \"") + key + "\"");
        return Codec<int>::read(*it);
    };
    const int width = side("width");
    const int height = side("height");
    if (!validSide(width) || !validSide(height))
        throw ConversionError("render target size outside 1 to " +
                              std::to_string(kMaxRenderTargetSide));
    // Unlike the sides, depthBits may be absent and then counts as 0.
    auto target = makeRenderTarget(width, height, Codec<int>::read(j.value("depthBits", json(0))));
    target->name = Codec<std::string>::read(j.value("name", json("")));
    return target;
}

}  // namespace carpark
