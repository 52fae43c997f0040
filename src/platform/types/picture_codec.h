// Picture fields: filled by code (downloads, cameras), never read from a document or a scene;
// written as the picture's name and size, or null when empty.
#pragma once
#include <string>

#include "picture/picture.h"
#include "types/codec.h"

namespace carpark {

template <>
struct IsPicture<PictureRef> : std::true_type {};

template <>
struct Codec<PictureRef> {
    static std::string name() { return "picture"; }
    static json write(const PictureRef& picture) {
        if (!picture) return nullptr;
        return json{
            {"name", picture->name}, {"width", picture->width}, {"height", picture->height}};
    }
    static PictureRef read(const json& j, const ReadContext* = nullptr) {
        if (!j.is_null()) throw ConversionError("pictures are not read from data");
        return nullptr;
    }
};

}  // namespace carpark
