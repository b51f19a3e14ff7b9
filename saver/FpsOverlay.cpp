/*
 * Measures the rate at which frames are shown and paints it as text straight into the picture.
 * Count gathers frames until a second or more has passed and then renews the text through Format.
 * Draw paints that stored text over every frame, looking up each character with RowsOf and
 * painting box and dots alike with Fill, which does all the clipping.
 */
#include "FpsOverlay.h"

#include <algorithm>
#include <cstdio>

namespace zuv {

namespace {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kMargin = 2;  // font pixels of black around the text

// Rows from the top, three bits each, the leftmost pixel in the highest bit.
struct Glyph {
    // A set bit is a lit dot: in '1' the second row is 6, binary 110, so the left and middle dots
    // are lit.
    char c;
    std::uint8_t rows[kGlyphHeight];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}},
    {'F', {7, 4, 6, 4, 4}}, {'P', {7, 5, 7, 4, 4}}, {'S', {7, 4, 7, 1, 7}}, {' ', {0, 0, 0, 0, 0}},
};

const std::uint8_t* RowsOf(char c) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.c == c) return glyph.rows;
    // The space must stay the last entry, because a character missing from the table is drawn as
    // that blank.
    return kGlyphs[std::size(kGlyphs) - 1].rows;
}

void Fill(std::uint8_t* data, std::int32_t width, std::int32_t height, std::size_t stride, int x0, int y0, int w, int h,
          std::uint8_t value) {
    const int x1 = std::min(x0 + w, width);
    const int y1 = std::min(y0 + h, height);
    for (int y = std::max(y0, 0); y < y1; ++y) {
        std::uint8_t* row = data + stride * static_cast<std::size_t>(y);
        for (int x = std::max(x0, 0); x < x1; ++x) {
            std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
            pixel[0] = pixel[1] = pixel[2] = value;
            pixel[3] = 0xff;
        }
    }
}

}  // namespace

std::string FpsOverlay::Format(double framesPerSecond) {
    char text[32];
    // The clamp keeps out a minus sign, which the font lacks, and holds the text to 12 characters.
    std::snprintf(text, sizeof text, "FPS: %.1f", std::clamp(framesPerSecond, 0.0, 99999.0));
    return text;
}

void FpsOverlay::Count(double seconds) {
    if (since_ < 0) since_ = seconds;
    ++frames_;
    const double spent = seconds - since_;
    if (spent >= 1.0) {
        // Dividing by the time really spent keeps late frames honest: 50 frames over 1.25 s give
        // "FPS: 40.0".
        text_ = Format(static_cast<double>(frames_) / spent);
        since_ = seconds;
        frames_ = 0;
    }
}

void FpsOverlay::Draw(std::uint8_t* data, std::int32_t width, std::int32_t height, std::size_t stride) const {
    const int advance = (kGlyphWidth + 1) * kScale;
    // Each advance ends in a one-dot gap, and the last gap serves as part of the right margin,
    // hence the minus one. Nine characters take 9 * 12 + 9 = 117 pixels.
    const int boxWidth = static_cast<int>(text_.size()) * advance + (2 * kMargin - 1) * kScale;
    const int boxHeight = (kGlyphHeight + 2 * kMargin) * kScale;
    const int left = 0;
    // Negative when the picture is lower than the box; Fill then cuts off the top rows.
    const int top = height - boxHeight;
    Fill(data, width, height, stride, left, top, boxWidth, boxHeight, 0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const std::uint8_t* rows = RowsOf(text_[i]);
        const int glyphLeft = left + kMargin * kScale + static_cast<int>(i) * advance;
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx)
                if (rows[gy] & (1 << (kGlyphWidth - 1 - gx)))
                    Fill(data, width, height, stride, glyphLeft + gx * kScale, top + (kMargin + gy) * kScale, kScale,
                         kScale, 0xff);
    }
}

}  // namespace zuv
