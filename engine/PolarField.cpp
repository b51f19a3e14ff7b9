#include "PolarField.h"

#include <cmath>

namespace zuv {

PolarField::PolarField(std::int32_t width, std::int32_t height) : cx_(width / 2), cy_(height / 2) {}

PolarPoint PolarField::At(std::int32_t x, std::int32_t y) const {
    const std::int64_t dx = std::int64_t{x} - cx_;
    const std::int64_t dy = std::int64_t{y} - cy_;
    return {dx, dy, Radius(dx, dy), Angle(dx, dy)};
}

double PolarField::Radius(std::int64_t dx, std::int64_t dy) {
    // |dx|, |dy| <= 2^31, so the sum stays below 2^63 and fits unsigned 64 bits exactly.
    const std::uint64_t ux = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
    const std::uint64_t uy = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
    return std::sqrt(static_cast<double>(ux * ux + uy * uy));
}

double PolarField::Angle(std::int64_t dx, std::int64_t dy) {
    // Integer offsets convert to +0.0, so the left half of the centre row gets +pi.
    return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

namespace {

// The C libraries whose atan2 has been read, each working from |y|, |x| and the two signs
// alone, setting the sign last, and looking at |y| and |x| only through y / x (and, in glibc,
// the exact residue of that division) and their exponents' difference:
// - glibc on x86-64 and arm64: sysdeps/ieee754/dbl-64/e_atan2.c returns through
//   signArctan2 (y < 0 ? -z : z) on every path, the x86-64 FMA and AVX2 variants being the
//   same source compiled again (the multi-precision fallback of older releases rounds
//   correctly, which has both properties as well);
// - musl, and so Emscripten's WebAssembly: src/math/atan2.c switches on the two signs and
//   returns z, -z, pi - (z - pi_lo) and (z - pi_lo) - pi, negations of each other in
//   round-to-nearest, z being atan(|y / x|); its x == 1 case calls atan, odd the same way.
// Elsewhere (glibc on i386 runs the x87 fpatan, other libraries are not read) neither is
// assumed. The sweeps against the reference renderer catch a library that breaks them.
#if (defined(__GLIBC__) && (defined(__x86_64__) || defined(__aarch64__))) || defined(__EMSCRIPTEN__)
constexpr bool kAtan2Read = true;
#else
constexpr bool kAtan2Read = false;
#endif

}  // namespace

bool PolarField::AngleIsOdd() { return kAtan2Read; }

// Doubling both offsets doubles y / x's operands, not its value; glibc's residue
// ((ay - v) - vv) / ax, v + vv being ax * u split exactly, doubles and is halved again; the
// exponents' difference stays; musl's x == 1 case gives atan(y), as atan(|2y / 2|) with y's
// sign does. Integer offsets neither underflow nor overflow.
bool PolarField::AngleIgnoresDoubling() { return kAtan2Read; }

}  // namespace zuv
