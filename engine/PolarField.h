#pragma once

#include <cstdint>

namespace zuv {

struct PolarPoint {
    std::int64_t dx;
    std::int64_t dy;
    double r;      // distance from the centre
    double theta;  // atan2(dy, dx): rows grow downward, so it grows clockwise on screen
};

// The centre of a raster and the polar coordinates of its pixels about it.
class PolarField {
public:
    PolarField(std::int32_t width, std::int32_t height);

    std::int32_t Cx() const { return cx_; }
    std::int32_t Cy() const { return cy_; }
    PolarPoint At(std::int32_t x, std::int32_t y) const;

    // dx*dx + dy*dy is formed exactly in integers, then converted and rooted.
    static double Radius(std::int64_t dx, std::int64_t dy);
    static double Angle(std::int64_t dx, std::int64_t dy);
    // Whether Angle(dx, -dy) is -Angle(dx, dy), bit for bit, for every dy != 0: true for the
    // C libraries whose atan2 works on |y| and sets the sign last, false where that is not
    // known (the caller then compares the two itself).
    static bool AngleIsOdd();
    // Whether Angle(2 dx, 2 dy) is Angle(dx, dy), bit for bit, known the same way.
    static bool AngleIgnoresDoubling();

private:
    std::int32_t cx_;
    std::int32_t cy_;
};

}  // namespace zuv
