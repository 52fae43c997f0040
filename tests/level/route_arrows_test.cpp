/*
 * Checks where arrows are laid along a route and how they are drawn. layAlong turns a list of
 * points into arrows, each with a middle and a direction, and appendParts then turns the arrows on
 * a rendered object into flat shapes. The first test needs no engine, because laying is pure
 * geometry.
 */
#include "level/route_arrows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "render/renderer.h"

namespace carpark {
namespace {

struct Case {
    const char* what;
    std::vector<Vec3> path;
    std::vector<Vec3> expectedAt;  // the arrows' middles, in order
    std::vector<Vec3> expectedTowards;
};

TEST(RouteArrows, LieAlongTheRouteEveryFewMetresPointingOnClearOfItsEnds) {
    // Arrows come at 4 m and then every 7 m along the route, measured around bends. On the 30 m
    // bend that is 4, 11, 18 and 25, and 11 is 1 m into the second leg. On the 12 m route the one
    // at 11 is dropped for being too near the end, and on 7.5 m even the one at 4 is.
    const Case cases[] = {
        {"a bend: 10 m east, then 20 m north",
         {{0, 0, 0}, {10, 0, 0}, {10, 0, 20}},
         {{4, 0, 0}, {10, 0, 1}, {10, 0, 8}, {10, 0, 15}},
         {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"heights do not count, nor a leg of no length",
         {{0, 0.5f, 0}, {0, 0.5f, 0}, {0, 0, -12}},
         {{0, 0, -4}},
         {{0, 0, -1}}},
        {"too short for an arrow clear of both ends", {{0, 0, 0}, {7.5f, 0, 0}}, {}, {}},
        {"no route", {}, {}, {}},
    };
    for (const Case& c : cases) {
        RouteArrows arrows;
        arrows.layAlong(c.path);
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(arrows.arrows().size(), c.expectedAt.size()) << c.what;
        for (std::size_t k = 0; k < c.expectedAt.size(); ++k) {
            EXPECT_LT(distance(arrows.arrows()[k].at, c.expectedAt[k]), 1e-4f) << c.what << k;
            EXPECT_LT(distance(arrows.arrows()[k].towards, c.expectedTowards[k]), 1e-4f)
                << c.what << k;
        }
    }
}

TEST(RouteArrows, AreFlatPaintWhoseHeadPointsTheWayOn) {
    Engine engine;
    SceneObject& o = engine.createObject("Arrows");
    o.addComponent<Renderer>().ownMaterial().color = Color(1, 1, 1, 1);
    auto& arrows = o.addComponent<RouteArrows>();
    arrows.layAlong({{0, 0, 0}, {0, 0, -20}});
    std::vector<DrawnPart> parts;
    appendParts(*o.component<Renderer>(), parts);
    // Each arrow is drawn as two parts. The 20 m route has room for arrows at 4 and 11 m, so four
    // parts are due.
    ASSERT_EQ(parts.size(), 2 * arrows.arrows().size());
    for (const DrawnPart& p : parts) {
        EXPECT_LT(p.model[3].y, 0.02f) << "on the ground";
        EXPECT_FALSE(p.seeThrough);
    }
    const auto head = std::find_if(parts.begin(), parts.end(),
                                   [](const DrawnPart& p) { return p.shape == PartShape::prism; });
    ASSERT_NE(head, parts.end());
    // The head's tip (the prism's +y) points the way on; its faces lie flat.
    const Vec3 tip = glm::normalize(Vec3(head->model * Vec4(0, 1, 0, 0)));
    EXPECT_LT(distance(tip, Vec3(0, 0, -1)), 1e-4f);
    // The route runs towards negative z, so further on means a smaller z.
    EXPECT_LT(head->model[3].z, arrows.arrows()[0].at.z) << "the head is ahead of the middle";
}

}  // namespace
}  // namespace carpark
