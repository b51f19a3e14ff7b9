#include "PolarCache.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "PatternFormula.h"
#include "PolarField.h"
#include "RowJob.h"
#include "ThreadPool.h"

namespace zuv {

namespace {

constexpr std::size_t kBuildGrain = 8;  // rows per piece of work
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;
// atan2(j, -d) - RN(pi - atan2(j, d)) is exact (both lie in [pi/2, pi]); the rounding of the
// difference and kPi's distance from pi add at most 2^-52 each.
constexpr double kLeftRounding = 0x1p-51;
constexpr std::size_t kFloatRowMultiple = kGroupPixels;  // the float pass reads whole groups

std::size_t ThetaStride(std::int32_t width) { return static_cast<std::size_t>(width) + 2 * PolarCache::kPad; }
std::size_t FloatStride(std::int32_t width) {
    const std::size_t values = static_cast<std::size_t>(width / 2) + 1;
    return (values + kFloatRowMultiple - 1) / kFloatRowMultiple * kFloatRowMultiple;
}
std::size_t RadiusStride(std::int32_t width) { return static_cast<std::size_t>(width / 2) + 1 + PolarCache::kPad; }

}  // namespace

bool PolarCache::RadiusInRegisters(std::int32_t width, std::int32_t height) {
    // |dx| <= cx and |dy| <= cy; both below 2^31, so the sum fits 64 bits.
    const auto cx = static_cast<std::uint64_t>(width > 0 ? width / 2 : 0);
    const auto cy = static_cast<std::uint64_t>(height > 0 ? height / 2 : 0);
    return cx * cx + cy * cy <= kExactIntegers;
}

std::size_t PolarCache::BytesFor(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    const std::size_t rows = static_cast<std::size_t>(height / 2) + 1;
    const std::size_t radii = RadiusInRegisters(width, height) ? 0 : RadiusStride(width) * sizeof(double);
    return rows * (ThetaStride(width) * sizeof(double) + FloatStride(width) * sizeof(float) + radii);
}

void PolarCache::Clear() {
    theta_.reset();
    thetaFloat_.reset();
    radius_.reset();
    width_ = height_ = cx_ = cy_ = 0;
    thetaStride_ = floatStride_ = radiusStride_ = 0;
    leftError_ = 0.0;
    mirrorExact_ = true;
}

std::size_t PolarCache::Bytes() const { return theta_ ? BytesFor(width_, height_) : 0; }

void PolarCache::Build(std::int32_t width, std::int32_t height, ThreadPool& pool) {
    Clear();
    const PolarField field(width, height);
    const std::int32_t cx = field.Cx();
    const std::int32_t cy = field.Cy();
    const std::size_t rows = static_cast<std::size_t>(cy) + 1;
    const std::size_t thetaStride = ThetaStride(width);
    const std::size_t floatStride = FloatStride(width);
    const std::size_t radiusStride = RadiusInRegisters(width, height) ? 0 : RadiusStride(width);
    // Left uninitialised: every element is written below.
    std::unique_ptr<double[]> theta(new double[rows * thetaStride]);
    std::unique_ptr<float[]> thetaFloat(new float[rows * floatStride]);
    std::unique_ptr<double[]> radius(radiusStride != 0 ? new double[rows * radiusStride] : nullptr);

    // Checking the mirror pixel by pixel doubles the atan2 calls, half the cost of a build.
    const bool angleIsOdd = PolarField::AngleIsOdd();
    // A quarter of the pixels, both offsets even, take the angle at half the offsets, worked
    // out in the first pass (halving until one offset is odd).
    const bool halving = PolarField::AngleIgnoresDoubling();
    const auto halved = [&](std::int64_t dx, std::int64_t dy) { return halving && dy != 0 && ((dx | dy) & 1) == 0; };
    std::atomic<bool> mirrorExact{true};
    pool.Run(rows, kBuildGrain, [&](std::size_t begin, std::size_t end, unsigned) {
        bool exact = true;
        for (std::size_t j = begin; j < end; ++j) {
            const auto dy = static_cast<std::int64_t>(j);
            double* t = theta.get() + j * thetaStride;
            for (std::size_t i = 0; i < kPad; ++i) t[i] = 0.0;
            for (std::int32_t x = 0; x < width; ++x) {
                const std::int64_t dx = std::int64_t{x} - cx;
                if (halved(dx, dy)) continue;
                const double below = PolarField::Angle(dx, dy);
                t[kPad + static_cast<std::size_t>(x)] = below;
                if (dy != 0 && !angleIsOdd) {
                    const double above = PolarField::Angle(dx, -dy);
                    exact = exact && std::bit_cast<std::uint64_t>(above) == std::bit_cast<std::uint64_t>(-below);
                }
            }
            for (std::size_t i = 0; i < kPad; ++i) t[kPad + static_cast<std::size_t>(width) + i] = 0.0;
        }
        if (!exact) mirrorExact.store(false, std::memory_order_relaxed);
    });

    std::mutex leftErrorMutex;
    double leftError = 0.0;
    pool.Run(rows, kBuildGrain, [&](std::size_t begin, std::size_t end, unsigned) {
        double left = 0.0;
        for (std::size_t j = begin; j < end; ++j) {
            const auto dy = static_cast<std::int64_t>(j);
            double* t = theta.get() + j * thetaStride;
            if (halved(0, dy)) {
                for (std::int32_t x = (cx & 1); x < width; x += 2) {
                    const std::int64_t dx = std::int64_t{x} - cx;
                    // dy > 0, so dx | dy has a lowest set bit; >> divides exactly.
                    const int shift = std::countr_zero(static_cast<std::uint64_t>(dx | dy));
                    const double* source = theta.get() + static_cast<std::size_t>(dy >> shift) * thetaStride;
                    t[kPad + static_cast<std::size_t>(x)] = source[kPad + static_cast<std::size_t>(cx + (dx >> shift))];
                }
            }
            float* f = thetaFloat.get() + j * floatStride;
            for (std::int32_t d = 0; d <= cx; ++d) {
                // An even width has no pixel at cx + cx: that angle is worked out here.
                const double right =
                    cx + d < width ? t[kPad + static_cast<std::size_t>(cx + d)] : PolarField::Angle(d, dy);
                f[d] = static_cast<float>(right);
                if (d == 0) continue;
                const double mirrored = t[kPad + static_cast<std::size_t>(cx - d)];
                left = std::max(left, std::fabs(mirrored - (kPi - right)));
            }
            std::fill(f + cx + 1, f + floatStride, 0.0f);
            if (radiusStride == 0) continue;
            double* r = radius.get() + j * radiusStride;
            for (std::size_t adx = 0; adx < radiusStride; ++adx) {
                r[adx] = PolarField::Radius(static_cast<std::int64_t>(adx), dy);
            }
        }
        const std::lock_guard<std::mutex> lock(leftErrorMutex);
        leftError = std::max(leftError, left);
    });

    width_ = width;
    height_ = height;
    cx_ = cx;
    cy_ = cy;
    thetaStride_ = thetaStride;
    floatStride_ = floatStride;
    radiusStride_ = radiusStride;
    theta_ = std::move(theta);
    thetaFloat_ = std::move(thetaFloat);
    radius_ = std::move(radius);
    leftError_ = leftError + kLeftRounding;
    mirrorExact_ = mirrorExact.load();
}

}  // namespace zuv
