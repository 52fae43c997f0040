// The part of game code in the tests' own scenes and scenarios: a probe whose operations leave
// visible traces (a counter, log lines, store keys, scene changes, links) and whose fields
// cover every kind the scene files map (records, lists, object and component references), and
// the route source of the fixture levels.
#pragma once
#include <string>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "ui/controls.h"
#include "vehicle/route.h"

namespace carpark::testing {

// TestProbe and TestRoutes, after the platform's own types.
void registerTestComponents();

struct Reward {
    std::string name;
    int32_t amount = 0;
    static void describe(RecordFields<Reward>& r);
};

class TestProbe : public Component {
public:
    int32_t count = 0;
    std::string label;
    Vec3 offset{0.0f};
    std::vector<Reward> rewards;
    Ref<SceneObject> panel;
    Ref<Button> button;

    void Add(int32_t amount) { count += amount; }
    void Say(std::string line);
    void Save(std::string key);
    void NextScene();
    void LoadScene(std::string name);
    void OpenLink(std::string address);
    void ShowPanel(bool on);
    void TimeScale(float scale);
};

struct FixtureWaypoint {
    Vec3 position{0.0f};
    Gear gear = Gear::drive;
    float speed = 5.0f;
    static void describe(RecordFields<FixtureWaypoint>& r);
};

struct LevelRoute {
    Ref<SceneObject> level;
    std::vector<FixtureWaypoint> waypoints;
    static void describe(RecordFields<LevelRoute>& r);
};

// The route of the first listed level that is active in the hierarchy.
class TestRoutes : public Component, public RouteSource {
public:
    std::vector<LevelRoute> routes;

    void onCreate() override;
    const Route* activeRoute() const override;

private:
    std::vector<Route> converted_;
};

}  // namespace carpark::testing
