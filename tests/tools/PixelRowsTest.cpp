// The stream's pixel kernels against the plain formulas, on every instruction set the build
// made, at lengths around the vector width so that the vector loop, its tail and a run shorter
// than one vector all show.
#include "PixelRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "RowKernel.h"

namespace zuv {
namespace {

std::vector<std::uint8_t> Pixels(std::size_t count) {
    std::vector<std::uint8_t> bgr(3 * count);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : bgr) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    // The extremes, where a sample could leave its range.
    if (count >= 2) {
        bgr[0] = bgr[1] = bgr[2] = 255;
        bgr[3] = bgr[4] = bgr[5] = 0;
    }
    return bgr;
}

// Runs body once per instruction set the build made, each forced in turn, then the best again.
template <typename Body>
void OnEveryPath(Body body) {
    for (const std::int64_t path : RowKernel::Paths()) {
        SCOPED_TRACE("path " + RowKernel::PathName(path));
        RowKernel::ForcePath(path);
        body();
    }
    RowKernel::ForcePath(0);
}

constexpr std::size_t kLengths[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 300};

TEST(PixelRows, BgrToRgbSwapsTheOuterBytesOfEveryPixel) {
    OnEveryPath([] {
        for (const std::size_t count : kLengths) {
            SCOPED_TRACE(count);
            const std::vector<std::uint8_t> bgr = Pixels(count);
            std::vector<std::uint8_t> rgb(bgr.size() + 3, 0xA5);  // one pixel more: nothing written past the end
            BgrToRgb(bgr.data(), rgb.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(rgb[3 * i], bgr[3 * i + 2]) << "pixel " << i;
                ASSERT_EQ(rgb[3 * i + 1], bgr[3 * i + 1]) << "pixel " << i;
                ASSERT_EQ(rgb[3 * i + 2], bgr[3 * i]) << "pixel " << i;
            }
            EXPECT_EQ(rgb[3 * count], 0xA5);
        }
    });
}

// BT.601 at limited range, in doubles: each sample within rounding of the exact value.
TEST(PixelRows, BgrToYuvPlaneIsTheBt601MatrixRounded) {
    OnEveryPath([] {
        for (const std::size_t count : kLengths) {
            SCOPED_TRACE(count);
            const std::vector<std::uint8_t> bgr = Pixels(count);
            std::vector<std::uint8_t> y(count + 1, 0xA5), cb(count + 1, 0xA5), cr(count + 1, 0xA5);
            BgrToYuvPlane(bgr.data(), count, YuvPlane::kY, y.data());
            BgrToYuvPlane(bgr.data(), count, YuvPlane::kCb, cb.data());
            BgrToYuvPlane(bgr.data(), count, YuvPlane::kCr, cr.data());
            for (std::size_t i = 0; i < count; ++i) {
                const double b = bgr[3 * i], g = bgr[3 * i + 1], r = bgr[3 * i + 2];
                const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
                const double exact[] = {16 + 219 / 255.0 * luma, 128 + 224 / 255.0 * (b - luma) / 1.772,
                                        128 + 224 / 255.0 * (r - luma) / 1.402};
                const std::uint8_t got[] = {y[i], cb[i], cr[i]};
                for (int plane = 0; plane < 3; ++plane) {
                    ASSERT_LE(std::abs(got[plane] - exact[plane]), 0.51) << "pixel " << i << " plane " << plane;
                }
            }
            EXPECT_EQ(y[count], 0xA5);
            EXPECT_EQ(cb[count], 0xA5);
            EXPECT_EQ(cr[count], 0xA5);
        }
    });
}

}  // namespace
}  // namespace zuv
