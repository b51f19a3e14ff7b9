#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zuv {

class ThreadPool;

// The angles (and, for rasters too wide to work them out exactly in doubles, the radii) of one
// raster size, worked out once so that a frame needs no atan2. They are kept for the centre
// row and the rows below it only:
// - the row dy = -j mirrors dy = +j, atan2(-y, x) == -atan2(y, x) (PolarField::AngleIsOdd,
//   or else checked for every pixel while building; where it fails the caller works out the
//   upper rows itself);
// - each angle is kept as a double; and for a first, cheaper pass atan2(j, d), d = 0 ... cx,
//   is kept rounded to a float: the left half's angles are pi less those, to within
//   LeftError, which the build measures;
// - the radius depends on |dx| and |dy| alone, so a row keeps it for |dx| = 0 ... cx; it is
//   needed only where cx^2 + cy^2 passes 2^53, which no raster of more than 5 rows reaches.
// That is about 5 bytes a pixel: 8 * (cy + 1) * (width + 2 kPad) for the angles, 4 * (cy + 1)
// * (cx + 1, rounded up to a multiple of 64) for the floats, plus 8 * (cy + 1) * (cx + 1 +
// kPad) for the radii where they are kept.
class PolarCache {
public:
    // Elements of slack around every row, so that vector loads never leave a row.
    static constexpr std::size_t kPad = 8;

    // Whether sqrt(double(dx*dx + dy*dy)) over this raster is the radius PolarField gives:
    // every sum is an integer of at most 2^53, so the doubles hold it exactly.
    static bool RadiusInRegisters(std::int32_t width, std::int32_t height);

    // Bytes that Build would take for this size.
    static std::size_t BytesFor(std::int32_t width, std::int32_t height);

    // Fills the cache for a raster of width x height (both at least 1), sharing rows out
    // over the pool. Throws std::bad_alloc and is then empty.
    void Build(std::int32_t width, std::int32_t height, ThreadPool& pool);
    void Clear();

    bool Matches(std::int32_t width, std::int32_t height) const {
        return theta_ && width == width_ && height == height_;
    }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Cx() const { return cx_; }
    std::int32_t Cy() const { return cy_; }
    // Cached rows: j = 0 ... Cy().
    std::size_t Rows() const { return static_cast<std::size_t>(cy_) + 1; }

    // atan2(j, x - cx) for column x, readable for x = -kPad ... width + kPad - 1 (0 outside
    // the raster).
    const double* Theta(std::size_t j) const { return theta_.get() + j * thetaStride_ + kPad; }
    // atan2(j, d) rounded to float for d = 0 ... cx, readable up to the next multiple of 64
    // (0 beyond cx).
    const float* ThetaFloat(std::size_t j) const { return thetaFloat_.get() + j * floatStride_; }
    // A bound of |atan2(j, -d) - (pi - atan2(j, d))| over every cached row and d = 1 ... cx.
    double LeftError() const { return leftError_; }
    // The radius of (|dx|, j) at index |dx|, readable for |dx| = 0 ... cx + kPad; null where
    // RadiusInRegisters holds and the kernel works it out itself.
    const double* Radius(std::size_t j) const { return radius_ ? radius_.get() + j * radiusStride_ : nullptr; }

    // Whether the rows above the centre may use the negated angles of the rows below.
    bool MirrorExact() const { return mirrorExact_; }
    // For tests: makes the renderer compute the upper rows' angles itself.
    void ForgetMirror() { mirrorExact_ = false; }

    std::size_t Bytes() const;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t cx_ = 0;
    std::int32_t cy_ = 0;
    std::size_t thetaStride_ = 0;
    std::size_t floatStride_ = 0;
    std::size_t radiusStride_ = 0;
    std::unique_ptr<double[]> theta_;
    std::unique_ptr<float[]> thetaFloat_;
    std::unique_ptr<double[]> radius_;
    double leftError_ = 0.0;
    bool mirrorExact_ = true;
};

}  // namespace zuv
