#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuv {

// -fps: the frames a second, counted over each second and drawn in the lower left corner as
// "FPS: 99.8", white on black, in a built-in 3x5 font made large enough to read.
class FpsOverlay {
public:
    static constexpr int kScale = 3;  // screen pixels a font pixel

    // Counts a frame shown at `seconds` (any steady clock) and updates the text once a second.
    void Count(double seconds);
    const std::string& Text() const { return text_; }

    // Draws the text into a 32-bit B, G, R, X picture, clipped to it.
    void Draw(std::uint8_t* data, std::int32_t width, std::int32_t height, std::size_t stride) const;

    // The text for a rate, as drawn.
    static std::string Format(double framesPerSecond);

private:
    double since_ = -1;
    long frames_ = 0;
    std::string text_ = Format(0);
};

}  // namespace zuv
