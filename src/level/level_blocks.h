// The first reading of a level file: its text split into levels, each with the header's numbers
// read and its map rows kept with their line numbers, and the reader that names the file, the
// level and the line in an error. Only the level file reader uses it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "level/level_file.h"

namespace carpark::level_text {

inline constexpr float kDefaultCruise = 6.0f;  // m/s

struct Row {
    std::string text;
    int line;
};

struct Block {
    LevelPlan plan;
    std::map<char, float> speeds;  // by waypoint letter, lower case
    float cruise = kDefaultCruise;
    std::vector<Row> rows;
};

class Reader {
public:
    Reader(const std::string& file, const Block* block) : file_(file), block_(block) {}

    [[noreturn]] void fail(int line, const std::string& what) const {
        std::string where = file_ + ":" + std::to_string(line) + ": ";
        if (block_) where += "level " + std::to_string(block_->plan.number) + ": ";
        throw LevelFileError(where + what);
    }

private:
    const std::string& file_;
    const Block* block_;
};

// The levels of the file in order; throws LevelFileError.
std::vector<Block> splitBlocks(const std::string& text, const std::string& file);

}  // namespace carpark::level_text
