// A contact sheet: pictures shrunk into equal tiles on a grid, in order, row by row, for seeing
// a mode's levels side by side.
#pragma once
#include <vector>

#include "picture/picture.h"

namespace carpark {

inline constexpr int kSheetTile = 240;   // pixels, the side of a tile
inline constexpr int kSheetColumns = 6;  // tiles a row

// Each picture keeps its proportions, centred in its tile; an empty list gives an empty sheet.
Picture contactSheet(const std::vector<Picture>& pictures);

}  // namespace carpark
