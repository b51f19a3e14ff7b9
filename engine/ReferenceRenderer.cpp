/*
 * Evaluates a sine argument at each pixel's polar coordinates and turns its sign into colour
 * bytes. The two render methods only supply that argument as a lambda; one shared loop checks the
 * view, walks it and writes the pixels. Nothing is kept between calls.
 */
#include "ReferenceRenderer.h"

#include "PatternFormula.h"
#include "PolarField.h"
#include "SignByte.h"

namespace zuv {

namespace {

template <typename Argument>
void Fill(const PixelView& view, const ColourShares& shares, Argument argument) {
    CheckView(view);
    if (view.Empty()) return;
    const PolarField field(view.width, view.height);
    const std::size_t bytes = BytesPerPixel(view.layout);
    for (std::int32_t y = 0; y < view.height; ++y) {
        std::uint8_t* row = view.Row(y);
        for (std::int32_t x = 0; x < view.width; ++x) {
            const PolarPoint p = field.At(x, y);
            const double s = argument(p.r, p.theta);
            std::uint8_t* pixel = row + bytes * static_cast<std::size_t>(x);
            // Only the low 8 bits survive: a share of 300 gives 44 for a positive sine, 212 for a
            // negative one.
            pixel[BlueByte(view.layout)] = SignByte(s, shares.blue);
            pixel[1] = SignByte(s, shares.green);
            pixel[RedByte(view.layout)] = SignByte(s, shares.red);
            // With 3 bytes a pixel, this index would already be the next pixel's first byte.
            if (bytes == 4) pixel[3] = kOpaqueByte;
        }
    }
}

}  // namespace

void ReferenceRenderer::RenderStill(const PixelView& view, const ColourShares& shares) {
    Fill(view, shares, [](double r, double theta) {
        const double radial = kRadiusFactor * r;
        const double angular = kStillAngleFactor * theta;
        return radial + angular;
    });
}

void ReferenceRenderer::RenderFrame(const PixelView& view, const PatternState& state) {
    const double phase = state.phase;
    const double mult = state.mult;
    Fill(view, state.shares, [phase, mult](double r, double theta) {
        // Subtract, multiply, then add: the double pass repeats these roundings, so regrouping
        // could flip a sign near a zero of the sine.
        const double a = theta - phase;
        const double turned = a * mult;
        const double radial = kRadiusFactor * r;
        return turned + radial;
    });
}

}  // namespace zuv
