/*
 * Gives scenes and scripts small operations that act on the engine, store, scene loader and log,
 * and turns the waypoints listed in a scene into `Route` values. `registerTestComponents` ties the
 * components' fields and operations to their text names, and the `describe` methods do so for the
 * records nested in those fields. Routes are converted once, in `onCreate`, and `activeRoute` then
 * picks among the results by index, so both lists must keep the same order.
 */
#include "support/test_components.h"

#include "log/log.h"
#include "scene/scene_loader.h"

namespace carpark::testing {

void Reward::describe(RecordFields<Reward>& r) {
    r.field("name", &Reward::name);
    r.field("amount", &Reward::amount);
}

void TestProbe::Say(std::string line) {
    logger().debug(line);
}
void TestProbe::Save(std::string key) {
    object().engine().store().setInt(key, count);
}
void TestProbe::NextScene() {
    // Goes by build index: from scene 0 it asks for scene 1.
    SceneLoader::current().load(object().engine().activeScene().buildIndex + 1);
}
void TestProbe::LoadScene(std::string name) {
    SceneLoader::current().load(name);
}
void TestProbe::OpenLink(std::string address) {
    object().engine().application().openLink(address);
}
void TestProbe::ShowPanel(bool on) {
    // With no panel to resolve, the call does nothing.
    if (auto* p = panel.get()) p->setSwitchedOn(on);
}
void TestProbe::TimeScale(float scale) {
    object().engine().setTimeScale(scale);
}

void FixtureWaypoint::describe(RecordFields<FixtureWaypoint>& r) {
    r.field("position", &FixtureWaypoint::position);
    r.field("gear", &FixtureWaypoint::gear);
    r.field("speed", &FixtureWaypoint::speed);
}

void LevelRoute::describe(RecordFields<LevelRoute>& r) {
    r.field("level", &LevelRoute::level);
    r.field("waypoints", &LevelRoute::waypoints);
}

void TestRoutes::onCreate() {
    for (const LevelRoute& level : routes) {
        Route& route = converted_.emplace_back();
        for (const FixtureWaypoint& w : level.waypoints)
            route.push_back({w.position, w.gear, w.speed});
    }
}

const Route* TestRoutes::activeRoute() const {
    // Bounded by both lists, so a level added after `onCreate` is skipped rather than read past
    // the end of `converted_`. The first active level wins, and the pointer holds while
    // `converted_` is unchanged.
    for (std::size_t i = 0; i < routes.size() && i < converted_.size(); ++i)
        if (SceneObject* level = routes[i].level.get(); level && level->activeInTree())
            return &converted_[i];
    return nullptr;
}

void registerTestComponents() {
    registerComponent<TestRoutes>(
        "TestRoutes", [](TypeBuilder<TestRoutes>& t) { t.field("routes", &TestRoutes::routes); });
    registerComponent<TestProbe>("TestProbe", [](TypeBuilder<TestProbe>& t) {
        t.field("count", &TestProbe::count);
        t.field("label", &TestProbe::label);
        t.field("offset", &TestProbe::offset);
        t.field("rewards", &TestProbe::rewards);
        t.field("panel", &TestProbe::panel);
        t.field("button", &TestProbe::button);
        t.operation("Add", &TestProbe::Add);
        t.operation("Say", &TestProbe::Say);
        t.operation("Save", &TestProbe::Save);
        t.operation("NextScene", &TestProbe::NextScene);
        t.operation("LoadScene", &TestProbe::LoadScene);
        t.operation("OpenLink", &TestProbe::OpenLink);
        t.operation("ShowPanel", &TestProbe::ShowPanel);
        t.operation("TimeScale", &TestProbe::TimeScale);
    });
}

}  // namespace carpark::testing
