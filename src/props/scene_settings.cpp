/*
 * Registers the settings components under the type and field names given as strings, tying each
 * field name to its member. Nothing here reads the values or acts on them.
 */
#include "props/scene_settings.h"

#include "core/type_registry.h"

namespace carpark {

void registerSceneSettings() {
    // The strings are the names by which the fields are registered, so renaming a member does not
    // require changing its string.
    registerComponent<PlacementSystem>("PlacementSystem", [](TypeBuilder<PlacementSystem>& t) {
        t.field("templates", &PlacementSystem::templates);
        t.field("layerMask", &PlacementSystem::layerMask);
        t.field("minCount", &PlacementSystem::minCount);
        t.field("maxCount", &PlacementSystem::maxCount);
        t.field("radius", &PlacementSystem::radius);
        t.field("spread", &PlacementSystem::spread);
        t.field("amount", &PlacementSystem::amount);
        t.field("size", &PlacementSystem::size);
        t.field("positionOffset", &PlacementSystem::positionOffset);
        t.field("alignToSurface", &PlacementSystem::alignToSurface);
        t.field("randomRotation", &PlacementSystem::randomRotation);
        t.field("randomScale", &PlacementSystem::randomScale);
    });
    registerComponent<Tutorial>("Tutorial", [](TypeBuilder<Tutorial>& t) {
        t.field("tutorialItems", &Tutorial::tutorialItems);
    });
    // The two marker types have no members, so they are registered without a field list.
    registerComponent<ChildAlligner>("ChildAlligner");
    registerComponent<PlayerMovement>("PlayerMovement");
}

}  // namespace carpark
