// A contact sheet: pictures shrunk into equal tiles on a grid, in order, row by row, for seeing
// a mode's levels side by side.
#pragma once
#include <string>
#include <vector>

#include "picture/picture.h"

namespace carpark {

inline constexpr int kSheetTile = 240;   // pixels, the side of a tile
inline constexpr int kSheetColumns = 6;  // tiles a row

// Writes the picture as a PNG file and says so on stdout, "picture: FILE (WxH)"; throws
// std::runtime_error when the file cannot be written.
void writePicture(const Picture& picture, const std::string& file);

// Each picture keeps its proportions, centred in its tile; an empty list gives an empty sheet.
Picture contactSheet(const std::vector<Picture>& pictures);

}  // namespace carpark
