#include "PolarCache.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "PolarField.h"
#include "ThreadPool.h"

namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Every cached angle is the one PolarField gives for its pixel, whichever way the build got
// it (worked out, or taken from the pixel at half the offsets), and the float row is that
// angle rounded; sizes of both parities, flat, tall and one pixel, on one and on two threads.
TEST(PolarCache, EveryAngleIsThePixelsOwn) {
    struct Size {
        std::int32_t width, height;
    } sizes[] = {{1, 1}, {2, 2}, {7, 5}, {64, 64}, {65, 33}, {601, 9}, {3, 257}, {600, 600}};
    for (const unsigned threads : {1u, 2u}) {
        zuv::ThreadPool pool(threads);
        for (const Size& size : sizes) {
            zuv::PolarCache cache;
            cache.Build(size.width, size.height, pool);
            ASSERT_TRUE(cache.Matches(size.width, size.height));
            const std::int32_t cx = cache.Cx();
            for (std::size_t j = 0; j < cache.Rows(); ++j) {
                const auto dy = static_cast<std::int64_t>(j);
                for (std::int32_t x = 0; x < size.width; ++x) {
                    ASSERT_EQ(Bits(cache.Theta(j)[x]), Bits(zuv::PolarField::Angle(x - cx, dy)))
                        << size.width << "x" << size.height << " at " << x << "," << j << ", threads " << threads;
                }
                for (std::int32_t d = 0; d <= cx; ++d) {
                    ASSERT_EQ(cache.ThetaFloat(j)[d], static_cast<float>(zuv::PolarField::Angle(d, dy)))
                        << size.width << "x" << size.height << " at " << d << "," << j;
                }
            }
            EXPECT_TRUE(cache.MirrorExact());
            EXPECT_LT(cache.LeftError(), 1e-15);
        }
    }
}

}  // namespace
