// The random generator's seed for a run. Runs a person plays (`play`, a window) draw theirs from
// fresh entropy, so rewards and other draws differ from run to run; `--seed` replays one. Checks
// (scenarios, `level`, `levels`) keep the fixed default, so they stay deterministic.
#pragma once
#include <cstdint>
#include <optional>

namespace carpark {

inline constexpr uint64_t kDefaultSeed = 1;

// `asked`, else a seed from fresh entropy; either way written to the debug log as
// "seed N (replay with --seed N)".
uint64_t playSeed(std::optional<uint64_t> asked);

}  // namespace carpark
