/*
 * Splits a level file's text into blocks, one for each "level" header, and reads the header's
 * numbers while leaving the map rows as text. splitBlocks walks the lines and hands headers to
 * readHeader; other lines join the latest block with their line number, which later errors need.
 * Problems are thrown through Reader::fail, which does not return, so the code after a check can
 * rely on it.
 */
#include "level/level_blocks.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <optional>
#include <sstream>

namespace carpark::level_text {

namespace {

// The whole word must be a number: "6.5" gives 6.5, while "6x" fails because a character is left
// over after the 6.
std::optional<double> number(const std::string& word) {
    std::istringstream in(word);
    double value = 0;
    char rest = 0;
    if (!(in >> value) || in >> rest) return std::nullopt;
    return value;
}

// Accepts 1 to 1,000,000, and "30.0" as well as "30". The upper bound also keeps the cast to int
// in range.
int wholeNumber(const Reader& reader, int line, const std::string& key, const std::string& word) {
    auto value = number(word);
    if (!value || *value != std::floor(*value) || *value <= 0 || *value > 1e6)
        reader.fail(line, key + " must be a positive whole number, not \"" + word + "\"");
    return static_cast<int>(*value);
}

float spinOf(const Reader& reader, int line, const std::string& word) {
    auto spin = number(word);
    if (!spin || *spin <= 0 || *spin > 360)
        reader.fail(line,
                    "a spin is in degrees a second, above 0 and at most 360: \"" + word + "\"");
    return static_cast<float>(*spin);
}

// "level N time S torque T [speed V] [spin D] [practice] [x=V ...] [: notes]"
Block readHeader(const std::string& text, int line, int expected, const std::string& file) {
    Block block;
    LevelPlan& plan = block.plan;
    plan.line = line;
    auto colon = text.find(':');
    if (colon != std::string::npos) {
        plan.notes = text.substr(colon + 1);
        // For notes made of spaces alone the search gives npos, and the erase then clears them
        // all.
        plan.notes.erase(0, plan.notes.find_first_not_of(' '));
    }
    std::istringstream words(text.substr(0, colon));
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    // This reader has no block, as the level's number is not known yet; the one made after the
    // number check adds "level N" to its messages.
    Reader early(file, nullptr);
    if (w.size() < 2) early.fail(line, "a level header starts with \"level N\"");
    plan.number = wholeNumber(early, line, "the level number", w[1]);
    if (plan.number != expected)
        early.fail(line, "level " + std::to_string(plan.number) + " where level " +
                             std::to_string(expected) +
                             " comes next: levels are numbered 1, 2, 3… in order");
    Reader reader(file, &block);
    // Moves the loop's own index on to the value, so the loop does not read that value as a key
    // next.
    auto valueAfter = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= w.size()) reader.fail(line, "\"" + w[i] + "\" needs a value");
        return w[++i];
    };
    for (std::size_t i = 2; i < w.size(); ++i) {
        const std::string& key = w[i];
        if (key == "time")
            plan.time = wholeNumber(reader, line, "time", valueAfter(i));
        else if (key == "torque")
            plan.torque = wholeNumber(reader, line, "torque", valueAfter(i));
        else if (key == "practice")
            plan.practice = true;
        else if (key == "spin")
            plan.spin = spinOf(reader, line, valueAfter(i));
        else if (key == "speed" || (key.size() > 2 && key[1] == '=' &&
                                    std::isalpha(static_cast<unsigned char>(key[0])))) {
            // "speed 8" sets the block's cruise, while "B=4" stores 4 under 'b': letters are kept
            // in lower case to match the waypoints of the map.
            const std::string word = key == "speed" ? valueAfter(i) : key.substr(2);
            auto speed = number(word);
            if (!speed || *speed <= 0 || *speed > 30)
                reader.fail(line, "a speed is in m/s, above 0 and at most 30: \"" + word + "\"");
            if (key == "speed")
                block.cruise = static_cast<float>(*speed);
            else
                block.speeds[static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])))] =
                    static_cast<float>(*speed);
        } else {
            reader.fail(line, "unknown header word \"" + key +
                                  "\" (expected time, torque, speed, spin, practice or "
                                  "letter=speed)");
        }
    }
    // Zero can only mean that the word was not given, since wholeNumber refuses 0.
    if (plan.time == 0) reader.fail(line, "the header needs \"time SECONDS\"");
    if (plan.torque == 0) reader.fail(line, "the header needs \"torque NM\"");
    return block;
}

}  // namespace

std::vector<Block> splitBlocks(const std::string& text, const std::string& file) {
    std::vector<Block> blocks;
    std::istringstream lines(text);
    int line = 0;
    for (std::string s; std::getline(lines, s);) {
        ++line;
        // getline leaves the '\r' of a Windows line ending, which would otherwise reach the map as
        // an unknown character.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        // Skipped lines still count towards the line number. A blank line inside a map is dropped
        // too, so an empty map row needs at least one '.'.
        if (s.starts_with("//") || s.find_first_not_of(' ') == std::string::npos) continue;
        if (s.starts_with("level")) {
            blocks.push_back(readHeader(s, line, static_cast<int>(blocks.size()) + 1, file));
        } else if (blocks.empty()) {
            Reader(file, nullptr).fail(line, "a map row before the first \"level\" header");
        } else {
            blocks.back().rows.push_back({s, line});
        }
    }
    if (blocks.empty())
        Reader(file, nullptr).fail(line, "no levels: a level starts with a \"level N\" header");
    return blocks;
}

}  // namespace carpark::level_text
