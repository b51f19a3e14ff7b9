/*
 * Steps a linear congruential generator and scales its state to the requested range.
 */
#include "Random.h"

namespace zuv {

std::int32_t Random::operator()(std::int32_t n) {
    constexpr std::uint32_t kMultiplier = 134775813u;
    seed_ = seed_ * kMultiplier + 1u;  // unsigned arithmetic wraps mod 2^32
    // Seed 2^31 with n = 6 gives 3 * 2^32, hence 3.
    const std::uint64_t product = std::uint64_t{seed_} * static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

}  // namespace zuv
