#pragma once

#include <cstdint>

namespace zuv {

// The one pseudo-random generator of a run. Never seeded: every run repeats the same sequence.
class Random {
public:
    // Advances the seed once, then gives floor(seed * n / 2^32) with n read as unsigned 32 bits:
    // 0 to n-1 for n >= 1, 0 for n = 0, and any 32-bit value for n < 0.
    std::int32_t operator()(std::int32_t n);

    std::uint32_t Seed() const { return seed_; }

private:
    std::uint32_t seed_ = 0;
};

}  // namespace zuv
