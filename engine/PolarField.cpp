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

}  // namespace zuv
