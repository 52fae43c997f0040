#include "ui/graphics.h"

#include <algorithm>

#include "core/engine.h"
#include "core/scene_object.h"
#include "ui/controls.h"
#include "ui/property_field.h"

namespace carpark {

namespace {
// Pictures come from downloads and cameras; a scene or document only sees what is shown.
FieldInfo pictureField() {
    FieldInfo f;
    f.name = "picture";
    f.typeName = "picture";
    f.picture = true;
    f.read = [](const void* owner) -> json {
        const PictureRef& p = static_cast<const PictureImage*>(owner)->picture;
        if (!p) return nullptr;
        return json{{"name", p->name}, {"width", p->width}, {"height", p->height}};
    };
    f.prepare = [](const json&, const ReadContext*) -> std::function<void(void*)> {
        throw ConversionError("a picture is set by the game, not by a scene or document");
    };
    f.address = [](void* owner) -> void* { return &static_cast<PictureImage*>(owner)->picture; };
    f.copy = [](const void* from, void* to) {
        static_cast<PictureImage*>(to)->picture = static_cast<const PictureImage*>(from)->picture;
    };
    f.view = [read = f.read](void* owner) { return viewOfValue(read(owner)); };
    return f;
}

const bool textRegistered =
    registerComponent<Text>("Text", [](TypeBuilder<Text>& t) { t.field("text", &Text::text); });

const bool imageRegistered = registerComponent<Image>("Image", [](TypeBuilder<Image>& t) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    addProperty(t, "fill", &Image::fill, &Image::setFill);
    addProperty(t, "enabled", &Component::enabled, &Component::setEnabled);
    t.field("drawnAlpha", &Image::drawnAlpha);
});

const bool pictureRegistered =
    registerComponent<PictureImage>("PictureImage", [](TypeBuilder<PictureImage>& t) {
        t.type().fields.push_back(pictureField());
        addProperty(t, "enabled", &Component::enabled, &Component::setEnabled);
    });
}  // namespace

void Image::setFill(float amount) {
    fill_ = clampUnit(amount);
}

void Image::fadeDrawnAlpha(float alpha, float seconds, bool realTime) {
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
    const float t = std::min(1.0f, fade_->elapsed / fade_->seconds);
    drawnAlpha = fade_->from + (fade_->to - fade_->from) * t;
    if (t >= 1.0f) fade_.reset();
}

}  // namespace carpark
