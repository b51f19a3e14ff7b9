#pragma once

#include <string>
#include <string_view>

namespace zuv {

// A file name with one printf-style integer field (%d, %Nd or %0Nd) for the frame number;
// "%%" stands for a percent sign. Formatting is done here, never by printf on user text.
class FramePattern {
public:
    // Widths above this are surely typing errors, and would only make absurd file names.
    static constexpr int kMaxFieldWidth = 32;

    // Throws std::invalid_argument with the reason when the text is not such a pattern.
    static FramePattern Parse(std::string_view text);

    std::string Format(long long number) const;

private:
    std::string prefix_;  // with "%%" already turned into "%"
    std::string suffix_;
    int width_ = 0;
    bool zeroPad_ = false;
};

}  // namespace zuv
