// The game's folders and the command line's own types, registered in layer order after the
// platform's: what main() and the test binaries call before the first engine is made.
#pragma once

namespace carpark {

void registerGame();

// The platform, then the game.
void registerEverything();

}  // namespace carpark
