/*
 * Checks how level text becomes plans: the header words, the map characters with their positions
 * and sizes in metres, the route with its gears and speeds, and the error for a malformed text.
 * The maps are written as strings inside the tests, and the expected positions follow from row and
 * column with the map's middle at the origin and north at the top. readLevelFile parses the text
 * it is given, while sharedLevelPlans hands out one shared result per text. Errors arrive as
 * LevelFileError, whose message starts with file name and line.
 */
#include "level/level_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace carpark;

namespace {

// Five columns by five rows: cell (row r, column c) sits at x = (c - 2) × 1.5, z = (2 - r) × 1.5.
const char* kTwoLevels =
    "// a comment, then a blank line\n"
    "\n"
    "level 1 time 45 torque 1700 practice : first steps\n"
    "#.!!.\n"
    ".....\n"
    "..a*.\n"
    ".....\n"
    "..@..\n"
    "level 2 time 80 torque 1500 speed 4 b=1.2\n"
    "_....\n"
    "_....\n"
    "_.B..\n"
    "_..a.\n"
    "...@1\n";

int count(const LevelPlan& plan, PieceKind kind) {
    return static_cast<int>(std::count_if(plan.pieces.begin(), plan.pieces.end(),
                                          [kind](const Piece& p) { return p.kind == kind; }));
}

}  // namespace

TEST(LevelFile, ReadsHeadersPiecesStartAndRoute) {
    auto plans = readLevelFile(kTwoLevels, "modeX.txt");
    ASSERT_EQ(plans.size(), 2u);
    const LevelPlan& first = plans[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.line, 3);
    EXPECT_EQ(first.time, 45);
    EXPECT_EQ(first.torque, 1700);
    EXPECT_TRUE(first.practice);
    EXPECT_EQ(first.notes, "first steps");
    // The '@' is in row 4, column 2, counted from 0: x = (2 - 2) × 1.5 = 0 and z = (2 - 4) × 1.5 =
    // -3.
    EXPECT_EQ(first.start, Vec3(0, 0, -3));
    EXPECT_NEAR(first.startYaw, 0.0f, 1e-4);  // facing waypoint a, straight north
    EXPECT_EQ(count(first, PieceKind::barrier), 1);
    EXPECT_EQ(count(first, PieceKind::cone), 1);
    const Piece& finish = first.goal();
    EXPECT_EQ(finish.kind, PieceKind::finish);
    // Neighbouring '!' cells merge into one finish. Columns 2 and 3 sit at x = 0 and 1.5, so the
    // centre is 0.75 and the width two cells, 3 m.
    EXPECT_EQ(finish.centre, Vec3(0.75f, 0, 3));
    EXPECT_EQ(finish.size, Vec3(3, 0, 1.5f));
    // One waypoint letter gives two route points, because the goal is added as the last one.
    ASSERT_EQ(first.route.size(), 2u);
    EXPECT_EQ(first.route[0].position, Vec3(0, 0, 0));
    EXPECT_EQ(first.route[1].position, finish.centre);
    EXPECT_EQ(first.route[1].gear, Gear::drive);

    const LevelPlan& second = plans[1];
    EXPECT_FALSE(second.practice);
    EXPECT_EQ(second.goal().kind, PieceKind::slot);
    // The '_' cells fill one column over four rows: 1.5 m wide and 4 × 1.5 = 6 m long.
    EXPECT_EQ(second.goal().size, Vec3(1.5f, 0, 6));
    EXPECT_EQ(count(second, PieceKind::checkpoint), 1);
    // Letters are driven in alphabetical order, capitals in reverse; the goal keeps the last gear.
    ASSERT_EQ(second.route.size(), 3u);
    EXPECT_EQ(second.route[0].gear, Gear::drive);
    // The header's "speed 4" holds for waypoint a, which has no speed of its own. "b=1.2" sets the
    // other one, although the map writes it as a capital B.
    EXPECT_FLOAT_EQ(second.route[0].speed, 4.0f);
    EXPECT_EQ(second.route[1].gear, Gear::reverse);
    EXPECT_FLOAT_EQ(second.route[1].speed, 1.2f);
    EXPECT_EQ(second.route[2].gear, Gear::reverse);
    EXPECT_LE(second.route[2].speed, 1.5f);  // slow into a parking slot
    // Here '@' and 'a' share a column and 'a' is one row higher, so the car starts facing north.
    EXPECT_NEAR(second.startYaw, 0.0f, 1e-4);
}

// The start and the capital A are both in column 1, with A four rows to the north. A capital is
// reached in reverse, so the car must face south to back towards it.
TEST(LevelFile, ReversingAwayFromTheFirstWaypointFacesTheOtherWay) {
    auto plans = readLevelFile("level 1 time 9 torque 9\n.A...\n.....\n.....\n.....\n.@..!\n", "f");
    EXPECT_NEAR(plans[0].route[0].position.x - plans[0].start.x, 0.0f, 1e-4);
    // The sign is dropped because 180 and -180 degrees are the same heading.
    EXPECT_NEAR(std::abs(plans[0].startYaw), 180.0f, 1e-3);
}

// Returns a reference into plan.pieces, so the plan has to outlive the result; do not pass a
// temporary plan.
const Piece& only(const LevelPlan& plan, PieceKind kind) {
    auto it = std::find_if(plan.pieces.begin(), plan.pieces.end(),
                           [kind](const Piece& p) { return p.kind == kind; });
    EXPECT_NE(it, plan.pieces.end());
    EXPECT_EQ(count(plan, kind), 1);
    return *it;
}

// A boom's arm points from its post along the run of '=' (yaw 0 north, 90 east) and reaches the
// far edge of the run; a sweeper turns at the level's spin; '/' and '\' are parked cars turned
// 45 degrees either way.
TEST(LevelFile, ReadsBoomsSweepersAndAngledCars) {
    // Seven columns by six rows: cell (row r, column c) sits at x = (c - 3) × 1.5,
    // z = (2.5 - r) × 1.5.
    struct Case {
        const char* map;
        float yaw;
        Vec3 post;
        // The number of '=' cells in the arm, without the post.
        int cells;
    };
    const Case booms[] = {
        {"......!\n.|.....\n.=.....\n.=.....\n.......\n......@\n", 180.0f, Vec3(-3, 0, 2.25f), 2},
        {"......!\n.......\n==|....\n.......\n.......\n......@\n", -90.0f, Vec3(-1.5f, 0, 0.75f),
         2},
        {"......!\n.......\n|===...\n.......\n.......\n......@\n", 90.0f, Vec3(-4.5f, 0, 0.75f), 3},
        {"......!\n....=..\n....|..\n.......\n.......\n......@\n", 0.0f, Vec3(1.5f, 0, 0.75f), 1},
    };
    // Each map keeps its goal and start in the last column, away from the boom, so the level is
    // valid and the boom is the only thing that varies.
    for (const auto& c : booms) {
        SCOPED_TRACE(c.map);
        auto plans = readLevelFile(std::string("level 1 time 9 torque 9\n") + c.map, "f");
        const Piece& boom = only(plans[0], PieceKind::boom);
        EXPECT_FLOAT_EQ(boom.yaw, c.yaw);
        EXPECT_EQ(boom.centre, c.post);
        // The length runs from the middle of the post, which adds half a cell: two arm cells give
        // 2.5 × 1.5 = 3.75 m and three give 5.25 m.
        EXPECT_FLOAT_EQ(boom.size.x, (static_cast<float>(c.cells) + 0.5f) * kCellSize);
    }

    // This map has nine columns and ten rows, so x = (c - 4) × 1.5 and z = (4.5 - r) × 1.5. The
    // '&' in row 2, column 0 lands at (-6, 3.75). The doubled backslash in the string is one map
    // character.
    auto plans = readLevelFile(
        "level 1 time 9 torque 9 spin 45\n!......^.\n.........\n&....--..\n.........\n"
        "..../.\\..\n.........\n.........\n.........\n.........\n........@\n",
        "f");
    const LevelPlan& plan = plans[0];
    EXPECT_FLOAT_EQ(plan.spin, 45.0f);
    EXPECT_EQ(only(plan, PieceKind::ice).size, Vec3(3, 0, 1.5f));
    EXPECT_EQ(only(plan, PieceKind::softSand).centre, Vec3(4.5f, 0, 6.75f));
    EXPECT_EQ(only(plan, PieceKind::sweeper).centre, Vec3(-6, 0, 3.75f));
    ASSERT_EQ(count(plan, PieceKind::parkedCar), 2);
    for (const Piece& car : plan.pieces)
        if (car.kind == PieceKind::parkedCar) {
            // A parked car keeps its own size; the one cell that marks it gives only its position.
            EXPECT_EQ(car.size, Vec3(kParkedCarSize.x, 0, kParkedCarSize.z));
            // The '/' is in column 4, x = 0, and the '\' in column 6, x = 3, so testing x < 1
            // tells the two cars apart.
            EXPECT_FLOAT_EQ(car.yaw, car.centre.x < 1 ? 45.0f : -45.0f);
        }
    // The boom maps' header has no "spin", so the default applies.
    EXPECT_FLOAT_EQ(
        readLevelFile(std::string("level 1 time 9 torque 9\n") + booms[0].map, "f")[0].spin,
        kDefaultSpin);
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Every engine's load reads the level files again: the same text gives the same plans, read
// once, on any thread; a changed text is read afresh.
TEST(LevelFile, SharedPlansAreOneParsePerTextOnEveryThread) {
    const auto plans = sharedLevelPlans(kTwoLevels, "shared.txt");
    std::shared_ptr<const std::vector<LevelPlan>> onAnotherThread;
    std::thread([&] { onAnotherThread = sharedLevelPlans(kTwoLevels, "shared.txt"); }).join();
    // This compares the two shared pointers, not the plans behind them: both threads must have
    // been given the very same object.
    EXPECT_EQ(plans, onAnotherThread);
    ASSERT_EQ(plans->size(), 2u);
    // Index 3 is the 'a' in the opening comment line. The levels stay the same, yet the text
    // differs, so a new parse is due. The first result is still held here, so its address cannot
    // be reused for the second.
    const std::string edited = std::string(kTwoLevels).replace(3, 1, "A");
    const auto reread = sharedLevelPlans(edited, "shared.txt");
    EXPECT_NE(reread, plans);
    EXPECT_EQ(reread->size(), 2u);
    EXPECT_THROW(sharedLevelPlans("level 1 time 9 torque 9\n", "shared.txt"), LevelFileError);
}

TEST(LevelFile, MalformedFilesNameTheFileTheLevelAndTheLine) {
    const std::string good = "level 1 time 60 torque 1600\n!....\n.....\n.....\n.....\n..@..\n";
    struct Case {
        std::string text;
        // The beginning of the expected message; whatever follows it is not compared.
        std::string message;
    };
    const Case cases[] = {
        {"..@..\n", "f.txt:1: a map row before the first \"level\" header"},
        {"", "f.txt:0: no levels"},
        {"level 2 time 60 torque 1600\n!.@..\n", "f.txt:1: level 2 where level 1 comes next"},
        {"level 1 torque 1600\n!....\n.....\n..@..\n",
         "f.txt:1: level 1: the header needs \"time SECONDS\""},
        {"level 1 time 60\n!....\n.....\n..@..\n",
         "f.txt:1: level 1: the header needs \"torque NM\""},
        {"level 1 time -5 torque 1600\n!.@..\n",
         "f.txt:1: level 1: time must be a positive whole number, not \"-5\""},
        {"level 1 time 60 torque 1600 fast\n!.@..\n",
         "f.txt:1: level 1: unknown header word \"fast\""},
        {"level 1 time 60 torque 1600 speed\n!.@..\n", "f.txt:1: level 1: \"speed\" needs a value"},
        {"level 1 time 60 torque 1600 q=2\n!....\n.....\n.....\n.....\n..@..\n",
         "f.txt:1: level 1: a speed for waypoint 'q'"},
        {"level 1 time 60 torque 1600\n", "f.txt:1: level 1: the level has no map"},
        {good + "level 2 time 60 torque 1600\n!....\n..?..\n.....\n..@..\n",
         "f.txt:9: level 2: unknown character '?' at column 3"},
        {"level 1 time 60 torque 1600\n!....\n.....\n.....\n.....\n",
         "f.txt:1: level 1: the map has no start '@'"},
        {"level 1 time 60 torque 1600\n!...@\n.....\n.....\n.....\n..@..\n",
         "f.txt:6: level 1: a second start '@' at column 3"},
        {"level 1 time 60 torque 1600\n.....\n.....\n.....\n.....\n..@..\n",
         "f.txt:1: level 1: the map has no goal"},
        {"level 1 time 60 torque 1600\n!...!\n.....\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: a second goal"},
        {"level 1 time 60 torque 1600\n!!...\n.!...\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: the '!' cells from column 1 do not fill a rectangle"},
        {"level 1 time 60 torque 1600\n!..2.\n.....\n.....\n.....\n..@..\n",
         "f.txt:1: level 1: checkpoint 1 is missing"},
        {"level 1 time 60 torque 1600\n!.1.1\n.....\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: checkpoint 1 is on the map twice"},
        {"level 1 time 60 torque 1600\n!.a.A\n.....\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: waypoint 'A' at column 5 is already on the map"},
        {"level 1 time 60 torque 1600\n!.+..\n.....\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: removable barriers '+' belong to level 21 only"},
        {"level 1 time 60 torque 1600\n!....\n.....\n.....\n..#..\n..@..\n",
         "f.txt:6: level 1: the car on its start '@' would touch"},
        {"level 1 time 60 torque 1600\n.....\n.....\n.....\n.!...\n..@..\n",
         "f.txt:6: level 1: the car on its start '@' would stand in the finish"},
        {"level 1 time 60 torque 1600 spin 0\n!.@..\n",
         "f.txt:1: level 1: a spin is in degrees a second, above 0 and at most 360: \"0\""},
        {"level 1 time 60 torque 1600\n!...|\n.....\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: the boom post '|' at column 5 has no arm"},
        {"level 1 time 60 torque 1600\n!.=|=\n.....\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: the boom post '|' at column 4 has arms '=' on two sides"},
        {"level 1 time 60 torque 1600\n!.==.\n.....\n.....\n.....\n..@..\n",
         "f.txt:2: level 1: the boom arm '=' at column 3 has no post '|' at either end"},
        {"level 1 time 60 torque 1600\n!....\n.....\n.....\n.....\n..@..\n.....\n.....\n"
         "&....\n",
         "f.txt:6: level 1: the car on its start '@' would touch"},
        {"level 1 time 60 torque 1600\n!....\n.....\n.....\n...\\.\n..@..\n",
         "f.txt:6: level 1: the car on its start '@' would touch"},
        {std::string("level 1 time 60 torque 1600\n!..\xff.\n..") + '\0' + "..\n..@..\n",
         "f.txt:2: level 1: unknown character '\\xff' at column 4"},
        {std::string("level 1 time 60 torque 1600\n!....\n..") + '\0' + "..\n..@..\n",
         "f.txt:3: level 1: unknown character '\\x00' at column 3 (see the legend)"},
        {"level 1 time 60 torque 1600\n!.@..\n" + std::string(40000, '.') + "\n",
         "f.txt:3: level 1: the map has more than 200 columns"},
        {"level 1 time 60 torque 1600\n!.@..\n" + repeated(".\n", 40000),
         "f.txt:202: level 1: the map has more than 200 rows"},
    };
    for (const auto& c : cases) {
        // Some texts run to tens of thousands of characters, so the trace shows only the first 80.
        SCOPED_TRACE(c.text.substr(0, 80));
        for (int reading = 0; reading < 2; ++reading) {  // a failure kept fails alike
            try {
                readLevelFile(c.text, "f.txt");
                // Reached only when nothing was thrown; without it a text that is wrongly accepted
                // would pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const LevelFileError& e) {
                EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
            }
        }
    }
}
