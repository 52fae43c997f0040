/*
 * Picks the level page from the stored mode and that mode's passed count each time the screen is
 * shown. All three pages go off first and at most one comes back on, so no page from an earlier
 * mode stays up.
 */
#include "menu/level_panels.h"

#include "core/type_registry.h"
#include "level/saved_keys.h"

namespace carpark {

namespace {
constexpr int kSecondPageFrom = 48;
constexpr int kThirdPageFrom = 96;
}  // namespace

void LevelPanelCheck::onShown() {
    for (const auto* page : {&levelPanel1, &levelPanel2, &levelPanel3})
        if (SceneObject* o = page->get()) o->setSwitchedOn(false);
    int mode = saved::Mode.get(engine());
    int passed = saved::LevelPassed(mode).get(engine());
    const Ref<SceneObject>* shown = nullptr;
    // Thresholds are inclusive: in mode 1, 47 passed gives the first page, 48 the second and 96
    // the third. Modes 2 and 3 stop at the second; in other modes shown stays null and all pages
    // stay off.
    if (mode == 1)
        shown = passed >= kThirdPageFrom    ? &levelPanel3
                : passed >= kSecondPageFrom ? &levelPanel2
                                            : &levelPanel1;
    else if (mode == 2 || mode == 3)
        shown = passed >= kSecondPageFrom ? &levelPanel2 : &levelPanel1;
    if (shown)
        if (SceneObject* o = shown->get()) o->setSwitchedOn(true);
}

void registerLevelPanels() {
    registerComponent<LevelButtonIdentifier>("LevelButtonIdentifier");
    registerComponent<LevelPanelCheck>("LevelPanelCheck", [](TypeBuilder<LevelPanelCheck>& t) {
        t.field("levelPanel1", &LevelPanelCheck::levelPanel1);
        t.field("levelPanel2", &LevelPanelCheck::levelPanel2);
        t.field("levelPanel3", &LevelPanelCheck::levelPanel3);
        t.field("moreLevels", &LevelPanelCheck::moreLevels);
    });
}

}  // namespace carpark
