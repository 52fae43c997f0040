// The README's table of the game's operations against the registry: what a scene binding or a
// scenario may call by name is registered, and the table lists no more and no less.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/component_type.h"

namespace carpark {
namespace {

struct ListedComponent {
    std::string name;
    std::set<std::string> operations;
};

// Reads the table from the README in the source tree. A row such as | `Car` | `go`, `stop` | gives
// Car with the set {go, stop}. A README that cannot be opened yields no lines and so an empty
// list, which the caller must check for.
std::vector<ListedComponent> operationsInReadme() {
    std::ifstream readme(CARPARK_SOURCE_DIR "/README.md");
    // The first cell must be a single backquoted word, so the table's heading and ruler rows do
    // not match.
    const std::regex row(R"(^\| `(\w+)` \| (.*) \|$)");
    const std::regex quoted(R"(`(\w+)`)");
    std::vector<ListedComponent> listed;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("## ")) {
            // The next heading of the same rank ends the section, so later tables are not taken
            // in.
            if (inSection) break;
            inSection = line == "## The game's operations";
            continue;
        }
        std::smatch match;
        if (!inSection || !std::regex_match(line, match, row)) continue;
        ListedComponent component{match[1], {}};
        // The iterator below points into this string, so it needs a named copy that outlives the
        // loop.
        const std::string names = match[2];
        for (std::sregex_iterator it(names.begin(), names.end(), quoted), end; it != end; ++it)
            component.operations.insert((*it)[1]);
        listed.push_back(std::move(component));
    }
    return listed;
}

TEST(GameOperations, TheReadmeListsEachComponentsRegisteredOperations) {
    const std::vector<ListedComponent> listed = operationsInReadme();
    // Without this check an empty list would skip the loop and pass.
    ASSERT_GT(listed.size(), 30u) << "the README's table of the game's operations is missing";
    for (const ListedComponent& component : listed) {
        SCOPED_TRACE(component.name);
        const ComponentType* type = TypeRegistry::instance().byName(component.name);
        ASSERT_NE(type, nullptr);
        std::set<std::string> registered;
        for (const auto& entry : type->operations) registered.insert(entry.first);
        EXPECT_EQ(registered, component.operations);
    }
}

}  // namespace
}  // namespace carpark
