// The global random generator: seedable so that runs replay. The engine and the mappings are
// fully specified (no library distribution), so a seed gives the same numbers everywhere.
#pragma once
#include <cstdint>
#include <random>

namespace carpark {

class Random {
public:
    explicit Random(uint64_t seed = 1) { this->seed(seed); }
    void seed(uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    // The seed the generator last started from: the run's, for generators of their own that
    // must replay with the run without drawing from this one.
    uint64_t startingSeed() const { return seed_; }
    // An integer from min up to max, max excluded; min when the range is empty.
    int32_t range(int32_t min, int32_t maxExclusive);
    // A float from min to max, both ends included.
    float range(float min, float max);
    // A double in [0, 1).
    double unit();

private:
    std::mt19937_64 engine_;
    uint64_t seed_ = 1;
};

}  // namespace carpark
