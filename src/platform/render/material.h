// Materials: the named properties a shader reads (integers, floats, pictures), the shader
// keywords switched on, the main colour and the render queue. Renderers share materials; a
// renderer's own copy (Renderer::ownMaterial) keeps changes to one object.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/math.h"
#include "picture/picture.h"
#include "types/field_info.h"

namespace carpark {

struct Material {
    static constexpr int kShaderQueue = -1;  // render queue: the shader's own

    std::string name;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::vector<std::string> keywords;  // switched on, in the order they were switched on
    Color color{1, 1, 1, 1};            // main colour
    int renderQueue = kShaderQueue;
    // Picture properties the shader declares; a slot may be empty. Not read from scenes.
    std::map<std::string, PictureRef, std::less<>> pictures;

    static void describe(RecordFields<Material>& r);

    // A property never set reads 0.
    int getInt(std::string_view property) const;
    void setInt(const std::string& property, int value) { ints[property] = value; }
    float getFloat(std::string_view property) const;
    void setFloat(const std::string& property, float value) { floats[property] = value; }

    void enableKeyword(const std::string& keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;

    bool hasPicture(std::string_view property) const { return pictures.contains(property); }
    PictureRef picture(std::string_view property) const;
    void setPicture(const std::string& property, PictureRef picture) {
        pictures[property] = std::move(picture);
    }

    // Main colour and float properties between `from` and `to` by t (clamped to 0…1); a float
    // only one of them has keeps its value. Everything else stays as it is.
    void lerp(const Material& from, const Material& to, float t);
};

using MaterialRef = std::shared_ptr<Material>;

// In a scene: the material's fields, plus "pictures": the names of its picture slots.
template <>
struct Codec<MaterialRef> {
    static std::string name() { return "material"; }
    static json write(const MaterialRef& material);
    static MaterialRef read(const json& j, const ReadContext* context = nullptr);
};

}  // namespace carpark
