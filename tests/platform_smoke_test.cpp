/*
 * Checks that one call of runFrame counts as exactly one frame.
 */
#include <gtest/gtest.h>
#include "core/engine.h"
TEST(Smoke, EngineRunsAFrame) { carpark::Engine e; e.runFrame(0.016); EXPECT_EQ(e.clock().frame, 1); }
