/*
 * Writes small source trees into a temporary folder, runs includeGraphBreaches over them and
 * checks the messages it returns. The parameterised test lays each case's extra files over one
 * layered tree, so a case needs only the files that make its point. The cycle test builds a tree
 * of its own, where two cycles share a folder.
 */
#include "include_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "support/temp_folder.h"

namespace carpark::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Files = std::map<std::string, std::string>;  // path under the source root -> text

// A small layered tree: the core at the bottom, a service above it, a game folder on top.
const Files layered = {
    {"platform/core/engine.h", "#pragma once\n#include <vector>\n"},
    {"platform/core/engine.cpp", "#include \"core/engine.h\"\n#include \"engine.h\"\n"},
    {"platform/render/gl/shader.h", "#include \"core/engine.h\"\n"},
    {"platform/render/renderer.h", "#include \"gl/shader.h\"\n#include \"core/engine.h\"\n"},
    {"level/car.cpp", "#include \"render/renderer.h\"\n#include \"level/car.h\"\n"},
    {"level/car.h", "#include \"core/engine.h\"\n"},
};

// One case: the files it adds and a part of each message they must bring, in the order returned.
// An empty `expected` demands no breach at all.
struct Breach {
    const char* name;
    Files added;  // over the layered tree
    std::vector<const char*> expected;
};

std::vector<std::string> breachesOf(const Files& files) {
    testing::TempFolder tree{"include-graph"};
    for (const auto& [path, text] : files) {
        const auto file = tree.path() / path;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the tree is read.
        std::ofstream(file) << text;
    }
    return includeGraphBreaches(tree.path());
}

class IncludeGraph : public ::testing::TestWithParam<Breach> {};

TEST_P(IncludeGraph, NamesTheBreachWithItsFileAndLine) {
    Files files = layered;
    // insert keeps an entry whose path is already there, so a case can add files but not replace
    // one of the layered tree's.
    files.insert(GetParam().added.begin(), GetParam().added.end());
    const auto breaches = breachesOf(files);
    // Stops the test on a differing count, as the loop below indexes `expected` by the position in
    // `breaches`.
    ASSERT_EQ(breaches.size(), GetParam().expected.size()) << ::testing::PrintToString(breaches);
    for (std::size_t i = 0; i < breaches.size(); ++i)
        EXPECT_THAT(breaches[i], HasSubstr(GetParam().expected[i]));
}

// The last case gets two messages from one include: level/car.cpp already includes
// render/renderer.h, so the step from platform/render to level also closes a cycle. In
// CycleBetweenFolders the way back starts in render/gl/shader.h, which counts as the folder
// platform/render.
INSTANTIATE_TEST_SUITE_P(
    Trees, IncludeGraph,
    ::testing::Values(
        Breach{"Clean", {}, {}},
        // A header outside the tree or missing altogether is no folder's.
        Breach{"UnknownHeadersIgnored", {{"level/x.cpp", "#include \"nowhere/x.h\"\n"}}, {}},
        // Beside a file at the platform's root is the include root itself.
        Breach{"PlatformTopFileIncludesThroughTheRoot",
               {{"platform/registration.cpp", "#include \"render/renderer.h\"\n"}},
               {}},
        Breach{"RelativeIncludeLeavingItsFolder",
               {{"platform/render/draw.cpp", "// draws\n#include \"../core/engine.h\"\n"}},
               {"platform/render/draw.cpp:2 includes \"../core/engine.h\", which leaves its "
                "folder platform/render"}},
        Breach{"CycleBetweenFolders",
               {{"platform/core/frame.cpp", "#include \"render/renderer.h\"\n"}},
               {"cycle between folders: platform/core -> platform/render -> platform/core\n"
                "  platform/core/frame.cpp:1 includes \"render/renderer.h\"\n"
                "  platform/render/gl/shader.h:1 includes \"core/engine.h\""}},
        Breach{"PlatformReachingTheGame",
               {{"platform/render/car_look.cpp", "#include <map>\n#include \"level/car.h\"\n"}},
               {"platform/render/car_look.cpp:2 includes \"level/car.h\": the platform reaches "
                "the game folder level",
                "cycle between folders: level -> platform/render -> level"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Folders a and b include each other, and so do b and c. ElementsAre with a single matcher holds
// the whole tangle to one message.
TEST(IncludeGraphCycles, PrintsOneCycleOfATangleAndNamesAllItsFolders) {
    const Files tangle = {{"a/x.h", "#include \"b/x.h\"\n"},
                          {"b/x.h", "#include \"c/x.h\"\n#include \"a/x.h\"\n"},
                          {"c/x.h", "#include \"b/x.h\"\n"}};
    EXPECT_THAT(breachesOf(tangle),
                ElementsAre(HasSubstr("cycle between folders: a -> b -> a (one of the cycles "
                                      "among a b c)")));
}

}  // namespace
}  // namespace carpark::tools
