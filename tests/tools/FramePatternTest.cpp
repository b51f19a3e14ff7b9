/*
 * Checks which file name patterns FramePattern accepts and what names it makes from them. One
 * table runs patterns through Parse and Format and compares the result; the other expects Parse to
 * throw std::invalid_argument with an exact message. The last test and the 33-wide row of the
 * error table sit on the two sides of the width limit, 32.
 */
#include "FramePattern.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zuv {
namespace {

struct FormatCase {
    const char* pattern;
    long long number;
    const char* expected;
};

TEST(FramePatternTest, FormatsTheOneField) {
    const FormatCase cases[] = {
        {"frame-%04d.png", 7, "frame-0007.png"},
        {"f%d.ppm", 12, "f12.ppm"},
        {"f%3d.ppm", 5, "f  5.ppm"},
        {"%d", 0, "0"},
        {"f%02d.png", 123, "f123.png"},  // a wider number is never cut
        {"%0d.png", 4, "4.png"},
        {"100%%-%d.png", 3, "100%-3.png"},
        {"%%d%d.png", 1, "%d1.png"},  // "%%d" is a percent sign and a letter, not a field
        {"a/b-%05d-%%.ppm", 42, "a/b-00042-%.ppm"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FramePattern::Parse(c.pattern).Format(c.number), c.expected);
    }
}

struct ErrorCase {
    const char* pattern;
    const char* error;
};

// The quoted field runs through its first letter, so %ld is reported as '%l' and %-4d whole. The
// twenty-digit width must give the same message as 33 and not wrap round to an accepted number.
TEST(FramePatternTest, RefusesAnythingButOneIntegerField) {
    const ErrorCase cases[] = {
        {"f.png", "no frame number field such as %04d"},
        {"", "no frame number field such as %04d"},
        {"100%%.png", "no frame number field such as %04d"},
        {"%d-%d.png", "more than one frame number field"},
        {"%04d%d.png", "more than one frame number field"},
        {"f%x.png", "unsupported field '%x': use %d, %Nd or %0Nd"},
        {"f%s.png", "unsupported field '%s': use %d, %Nd or %0Nd"},
        {"f%-4d.png", "unsupported field '%-4d': use %d, %Nd or %0Nd"},
        {"f%ld.png", "unsupported field '%l': use %d, %Nd or %0Nd"},
        {"f%n.png", "unsupported field '%n': use %d, %Nd or %0Nd"},
        {"f%", "unsupported field '%': use %d, %Nd or %0Nd"},
        {"f%33d.png", "field width above 32"},
        {"f%99999999999999999999d.png", "field width above 32"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        try {
            static_cast<void>(FramePattern::Parse(c.pattern));
            // Records the failure without leaving the loop, so the remaining patterns still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

TEST(FramePatternTest, WidestFieldIsAccepted) {
    // 31 zeros and the digit 1 fill the 32 places.
    EXPECT_EQ(FramePattern::Parse("%032d").Format(1), std::string(31, '0') + "1");
}

}  // namespace
}  // namespace zuv
