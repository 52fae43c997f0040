// Contact sheets: pictures in equal tiles, row by row, each shrunk to fit and centred.
#include "contact_sheet.h"

#include <gtest/gtest.h>

namespace carpark {
namespace {

TEST(ContactSheet, TilesThePicturesInOrderKeepingTheirProportions) {
    EXPECT_EQ(contactSheet({}).width, 0);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    std::vector<Picture> pictures(7, Picture(480, 240, red));  // shrunk to 240 x 120
    pictures[6] = Picture(60, 120, blue);                      // small enough to stay as it is
    const Picture sheet = contactSheet(pictures);
    ASSERT_EQ(sheet.width, 8 + 6 * (240 + 8));
    ASSERT_EQ(sheet.height, 8 + 2 * (240 + 8));
    EXPECT_EQ(sheet.pixel(8 + 120, 8 + 120), red);        // the first tile's middle
    EXPECT_NE(sheet.pixel(8 + 120, 8 + 50), red);         // above the shrunk picture
    EXPECT_EQ(sheet.pixel(8 + 5 * 248 + 239, 128), red);  // the sixth tile, last in the row
    const int left = 8, top = 8 + 248;                    // the seventh opens the second row
    EXPECT_EQ(sheet.pixel(left + 120, top + 120), blue);
    EXPECT_NE(sheet.pixel(left + 80, top + 120), blue);  // 60 wide, centred: 90…149
    EXPECT_EQ(sheet.pixel(left + 90, top + 60), blue);
    EXPECT_NE(sheet.pixel(left + 120, top + 50), blue);  // 120 high, centred: 60…179
}

}  // namespace
}  // namespace carpark
