// Odd bytes from outside texts in log lines and error messages: shown escaped, never cutting
// a line short, while valid UTF-8 stays as written.
#include "log/printable.h"

#include <gtest/gtest.h>

#include "log/log.h"
#include "scene/scene_file.h"

using namespace carpark;

namespace {

TEST(Printable, EscapesControlBytesAndBytesThatAreNotUtf8) {
    // The length 8 is passed because a string built from the literal alone would end at the zero
    // byte, leaving "cut".
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {std::string("cut\0here", 8), "cut\\x00here"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"bell\a and escape\x1b[31m", "bell\\x07 and escape\\x1b[31m"},
        {"levels 1, 2, 3\xe2\x80\xa6 \xc3\xa9t\xc3\xa9",
         "levels 1, 2, 3\xe2\x80\xa6 \xc3\xa9t\xc3\xa9"},
        {"half a sequence \xe2\x80", "half a sequence \\xe2\\x80"},
        {"lines\n\tstay", "lines\n\tstay"},
        {"already \\x00 escaped", "already \\x00 escaped"},
    };
    for (const auto& [raw, shown] : cases) {
        EXPECT_EQ(printable(raw), shown);
        // A second pass must change nothing: backslashes are left alone, so the \x00 written by
        // the first pass does not grow another one.
        EXPECT_EQ(printable(printable(raw)), shown);
    }
}

TEST(Printable, LogLinesAndErrorMessagesShowOddBytesEscaped) {
    logger().clear();
    logger().setLevel(LogLevel::quiet);
    // 18 counts the zero byte and both quotes. At the quiet level the line is still kept in
    // errorLines.
    logger().error(std::string("unknown key \"a\0b\xff\"", 18));
    ASSERT_EQ(logger().errorLines().size(), 1u);
    EXPECT_EQ(logger().errorLines().back(), "unknown key \"a\\x00b\\xff\"");
    const SceneError error(std::string("Start.json: \"x\0y\"", 17));
    // what() is a C string, so an unescaped zero byte would end the message after the x.
    EXPECT_STREQ(error.what(), "Start.json: \"x\\x00y\"");
    logger().setLevel(LogLevel::error);
    logger().clear();
}

}  // namespace
