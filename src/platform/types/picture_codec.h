// Picture fields: filled by code (downloads, cameras), never read from a document or a scene;
// written as the picture's name, or null when empty.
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
        return picture ? json(picture->name) : json(nullptr);
    }
    static PictureRef read(const json& j, const ReadContext* = nullptr) {
        if (!j.is_null()) throw ConversionError("pictures are not read from data");
        return nullptr;
    }
};

}  // namespace carpark
