// Texts from outside (file names, keys, map characters, stored strings) end up in error
// messages and log lines; a NUL byte would cut them short and stray bytes would reach the
// terminal raw. printable() keeps valid UTF-8, tabs and line breaks, and writes every other
// control byte and every byte that is not UTF-8 as \xHH. Applying it twice changes nothing.
#pragma once
#include <string>
#include <string_view>

namespace carpark {

std::string printable(std::string_view text);

}  // namespace carpark
