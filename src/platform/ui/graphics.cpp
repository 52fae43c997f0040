/*
 * Image fades and the reading of font sizes work here, next to the registration of what the
 * interface draws. A fade is started by fadeDrawnAlpha and moved on by onFrame through the shared
 * fade_; while that is set, each frame step overwrites drawnAlpha.
 */
#include "ui/graphics.h"

#include <algorithm>

#include "core/scene_object.h"
#include "engine/engine.h"
#include "types/picture_codec.h"
#include "ui/controls.h"
#include "ui/property_field.h"

namespace carpark {

template <>
struct Codec<FontSize> {
    static std::string name() { return "font size"; }
    static json write(FontSize v) { return Codec<float>::write(v.units); }
    static FontSize read(const json& j, const ReadContext* context = nullptr) {
        // A string is looked up as a step of the type scale, and the value found is then read like
        // a plain number.
        const float units = Codec<float>::read(
            j.is_string() ? lookValue(context, "typeScale", j.get<std::string>()) : j);
        // Written as a negated test so that not-a-number fails as well.
        if (!(units >= 0.0f)) conversionFailure("a font size of 0 or more", j);
        return {units};
    }
};
template <>
struct PlainValue<FontSize> : PlainValue<float> {};

void Image::setFill(float amount) {
    fill_ = clampUnit(amount);
}

void Image::fadeDrawnAlpha(float alpha, float seconds, bool realTime) {
    // Handled apart because onFrame divides by the length. A running fade is dropped, or it would
    // move the alpha away again.
    if (seconds <= 0.0f) {
        drawnAlpha = alpha;
        fade_.reset();
        return;
    }
    fade_ = Fade{drawnAlpha, alpha, seconds, 0.0f, realTime};
}

void Image::onFrame() {
    if (!fade_) return;
    const Clock& clock = object().engine().clock();
    fade_->elapsed += fade_->realTime ? clock.realDeltaTime : clock.deltaTime;
    // Capped so a long frame cannot overshoot. From 1 to 0 over 2 seconds, 0.5 elapsed gives t
    // 0.25 and alpha 0.75.
    const float t = std::min(1.0f, fade_->elapsed / fade_->seconds);
    drawnAlpha = fade_->from + (fade_->to - fade_->from) * t;
    if (t >= 1.0f) fade_.reset();
}

void registerGraphics() {
    registerComponent<Text>("Text", [](TypeBuilder<Text>& t) {
        t.field("text", &Text::text);
        t.field("size", &Text::size);
    });
    registerComponent<Image>("Image", [](TypeBuilder<Image>& t) {
        t.field("color", &Image::color);
        t.field("sprite", &Image::sprite);
        addProperty(t, "fill", &Image::fill, &Image::setFill);
        addProperty(t, "enabled", &Component::enabled, &Component::setEnabled);
        t.field("drawnAlpha", &Image::drawnAlpha);
    });
    registerComponent<PictureImage>("PictureImage", [](TypeBuilder<PictureImage>& t) {
        t.field("picture", &PictureImage::picture);
        addProperty(t, "enabled", &Component::enabled, &Component::setEnabled);
    });
}

}  // namespace carpark
