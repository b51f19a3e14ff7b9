#include "ReferenceRenderer.h"

#include "PolarField.h"
#include "SignByte.h"

namespace zuv {

namespace {

template <typename Argument>
void Fill(Raster& raster, std::int32_t m0, std::int32_t m1, std::int32_t m2, Argument argument) {
    if (raster.Empty()) return;
    const PolarField field(raster.Width(), raster.Height());
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        std::uint8_t* row = raster.Row(y);
        for (std::int32_t x = 0; x < raster.Width(); ++x) {
            const PolarPoint p = field.At(x, y);
            const double s = argument(p.r, p.theta);
            std::uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
            pixel[0] = SignByte(s, m0);
            pixel[1] = SignByte(s, m1);
            pixel[2] = SignByte(s, m2);
        }
    }
}

}  // namespace

void ReferenceRenderer::RenderStill(Raster& raster, std::int32_t mKr, std::int32_t mGol,
                                    std::int32_t mZel) {
    Fill(raster, mKr, mGol, mZel, [](double r, double theta) {
        const double radial = kRadiusFactor * r;
        const double angular = kStillAngleFactor * theta;
        return radial + angular;
    });
}

void ReferenceRenderer::RenderFrame(Raster& raster, const PatternState& state) {
    const double phase = state.Phase;
    const double mult = state.Mult;
    Fill(raster, state.ShareKr, state.ShareGol, state.ShareZel, [phase, mult](double r, double theta) {
        const double a = theta - phase;
        const double turned = a * mult;
        const double radial = kRadiusFactor * r;
        return turned + radial;
    });
}

}  // namespace zuv
