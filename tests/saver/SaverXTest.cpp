// zuv-saver run against windows this test makes on its X server.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "../settings/TempDir.h"
#include "AnimationSequence.h"
#include "PatternState.h"
#include "Raster.h"
#include "Renderer.h"
#include "SaverProcess.h"
#include "XFixture.h"

namespace zuv {
namespace {

using test::SaverProcess;

constexpr std::uint16_t kWidth = 160;
constexpr std::uint16_t kHeight = 120;

// The picture options of one run. Args() turns them into the saver's command line and EngineFrame
// feeds the same values to the engine, so both sides of a comparison come from one place.
struct Picture {
    std::string variant = "1";
    long double kr = 3, zel = 5, gol = 250;
    DriftColour drift = DriftColour::kNone;

    std::vector<std::string> Args() const {
        // Indexed by the enumerator's number, so the words have to keep the order of DriftColour;
        // after a reorder the wrong word would be passed with no complaint from the compiler.
        static const char* const kDrift[] = {"none", "kr", "zel", "gol"};
        // std::to_string writes a double with six decimals: -7.5 goes out as "-7.500000". A
        // multiplier with finer digits would reach the saver rounded while EngineFrame used it
        // whole.
        return {"-variant", variant,
                "-kr",      std::to_string(static_cast<double>(kr)),
                "-zel",     std::to_string(static_cast<double>(zel)),
                "-gol",     std::to_string(static_cast<double>(gol)),
                "-drift",   kDrift[static_cast<int>(drift)]};
    }
};

// The engine's picture of the `frames`-th frame at the size, through the engine's own 24-bit raster.
Raster EngineFrame(const Picture& picture, long long frames, std::int32_t width, std::int32_t height) {
    AnimationSequence animation(picture.variant, {picture.kr, picture.zel, picture.gol}, picture.drift);
    PatternState last;
    for (long long i = 0; i < frames; ++i) animation.Next([&](const PatternState& state) { last = state; });
    Raster raster(width, height);
    Renderer renderer;
    renderer.RenderFrame(raster, last);
    return raster;
}

// Pixels whose blue, green and red differ from the raster's; all of them when the sizes differ.
long Differences(const std::vector<std::uint8_t>& pixels, const Raster& raster) {
    const std::size_t width = static_cast<std::size_t>(raster.Width());
    const long all = static_cast<long>(width) * raster.Height();
    // ReadPixels gives an empty vector on an error; that lands here and counts as 160 * 120 =
    // 19200 differences for the usual window, so a failed reading does not pass for a match.
    if (pixels.size() != width * 4 * static_cast<std::size_t>(raster.Height())) return all;
    long different = 0;
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        // The raster has three bytes a pixel and the X image four, whose last is padding and is
        // not compared: pixel 2 starts at byte 6 here and at byte 8 in `got`.
        const std::uint8_t* want = raster.Row(y);
        const std::uint8_t* got = pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::size_t x = 0; x < width; ++x)
            if (got[4 * x] != want[3 * x] || got[4 * x + 1] != want[3 * x + 1] || got[4 * x + 2] != want[3 * x + 2])
                ++different;
    }
    return different;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SaverX : public test::XFixture {
protected:
    // Polls, because another process does the drawing: earlier frames are read too and rejected
    // until the wanted one is there. Gives 0 on a match, otherwise the difference count of the
    // last reading before AwaitPixels ran out of time.
    long AwaitFrame(xcb_window_t window, const Raster& want) {
        const auto pixels =
            AwaitPixels(window, static_cast<std::uint16_t>(want.Width()), static_cast<std::uint16_t>(want.Height()),
                        [&](const std::vector<std::uint8_t>& got) { return Differences(got, want) == 0; });
        return Differences(pixels, want);
    }
};

TEST_F(SaverX, TheWindowShowsTheEnginesFrameForTheSameTick) {
    struct Case {
        const char* name;
        Picture picture;
        long long frames;
        std::vector<std::string> extra;
    };
    Picture drifting;
    drifting.variant = "3";
    drifting.drift = DriftColour::kZel;
    Picture second;
    second.variant = "2";
    // As an argument this is "-7.500000", which begins with a dash like an option and still has to
    // be taken as the value of -kr.
    second.kr = -7.5;
    const Case cases[] = {
        {"shared memory", Picture{}, 7, {}},
        {"plain PutImage", Picture{}, 7, {"-no-shm"}},
        {"past two drift steps", drifting, 230, {}},
        {"variant 2", second, 60, {"-no-shm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t window = MakeWindow(kWidth, kHeight);
        SaverProcess saver(
            Join(Join({"-window-id", Id(window), "-delay", "0", "-frames", std::to_string(c.frames)}, c.picture.Args()),
                 c.extra));
        EXPECT_EQ(AwaitFrame(window, EngineFrame(c.picture, c.frames, kWidth, kHeight)), 0);
        // The saver holds its last frame while the window lives, up to 10 s. Destroying the window
        // first lets Wait() return without sitting out that hold.
        Destroy(window);
        EXPECT_EQ(saver.Wait(), 0) << saver.Errors();
    }
}

TEST_F(SaverX, TheUsersSettingsFileGivesThePictureOptionsNotGiven) {
    test::TempDir dir;
    const std::string file = dir.File("mirtolan.ini");
    test::WriteFile(file, "[TForm1]\nCvar_Text=4\nkr_Value=2.999\nzel_Value=8\ngol_Value=40\n");
    Picture stored;
    stored.variant = "4";
    stored.kr = 3;  // as the edit shows 2.999
    stored.zel = 8;
    // The file holds 40, but the run below passes -gol 90, and an option given on the command line
    // goes before the stored value.
    stored.gol = 90;
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    SaverProcess saver({"-window-id", Id(window), "-settings", file, "-gol", "90", "-delay", "0", "-frames", "12"});
    EXPECT_EQ(AwaitFrame(window, EngineFrame(stored, 12, kWidth, kHeight)), 0);
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.Wait(), 0);
}

TEST_F(SaverX, AResizeGivesAFrameOfTheNewSize) {
    const Picture picture;
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    SaverProcess saver(Join({"-window-id", Id(window), "-delay", "0", "-frames", "5"}, picture.Args()));
    // The fifth frame has to be up before the resize; the later check is then about a held frame
    // drawn anew, not about frames still arriving.
    ASSERT_EQ(AwaitFrame(window, EngineFrame(picture, 5, kWidth, kHeight)), 0);
    Resize(window, 230, 90);
    EXPECT_EQ(AwaitFrame(window, EngineFrame(picture, 5, 230, 90)), 0);
    Destroy(window);
    EXPECT_EQ(saver.Wait(), 0);
}

TEST_F(SaverX, AnExposedWindowIsPaintedAgainWhileTheFrameIsHeld) {
    const Picture picture;
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    SaverProcess saver(Join({"-window-id", Id(window), "-delay", "0", "-frames", "4"}, picture.Args()));
    const Raster want = EngineFrame(picture, 4, kWidth, kHeight);
    ASSERT_EQ(AwaitFrame(window, want), 0);
    Destroy(MakeWindow(kWidth, kHeight));  // covers it, then leaves it to its black background
    // All four frames are out by now, so nothing but an answer to the exposure can bring the
    // picture back.
    EXPECT_EQ(AwaitFrame(window, want), 0);
    Destroy(window);
    EXPECT_EQ(saver.Wait(), 0);
}

// The hold is bounded: on a window that nobody destroys (the root of a screen, say) the saver
// still ends, with status 0, 10 s after its last frame, however often the window is exposed.
TEST_F(SaverX, AHeldFrameEndsTheSaverOnceNothingAsksForIt) {
    const Picture picture;
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    // Out of the corner where the other cases make their windows: this one stays for 10 s.
    const std::uint32_t place[] = {static_cast<std::uint32_t>(screen_->width_in_pixels - kWidth),
                                   static_cast<std::uint32_t>(screen_->height_in_pixels - kHeight)};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    Sync();
    SaverProcess saver(Join({"-window-id", Id(window), "-delay", "0", "-frames", "1"}, picture.Args()));
    ASSERT_EQ(AwaitFrame(window, EngineFrame(picture, 1, kWidth, kHeight)), 0);
    // Exposed every 100 ms, as by the windows of a busy screen; sent rather than made with a
    // covering window, which would cover the windows of the cases running beside this one.
    char expose[32] = {};
    // xcb_send_event reads 32 bytes, the size of an event on the wire, and xcb_expose_event_t is
    // shorter, so the event is laid over a zeroed buffer of full size.
    auto& event = *reinterpret_cast<xcb_expose_event_t*>(expose);
    event.response_type = XCB_EXPOSE;
    event.window = window;
    event.width = kWidth;
    event.height = kHeight;
    // -1 stands for a saver still running. Wait(100 ms) both asks for the status and spaces the
    // exposures; the 30 s bound leaves room for the 10 s hold and still ends the loop if the saver
    // hangs.
    int status = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (status == -1 && std::chrono::steady_clock::now() < end) {
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_EXPOSURE, expose);
        Sync();
        status = saver.Wait(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, 0) << saver.Errors();
    Destroy(window);
}

TEST_F(SaverX, AWindowOfItsOwnShowsTheFrameAndClosesOnRequest) {
    const Picture picture;
    SaverProcess saver(Join({"-window", "-delay", "0", "-frames", "4"}, picture.Args()));
    const xcb_window_t window = AwaitNamedWindow("Zuv");
    ASSERT_NE(window, 0u);
    // WM_CLASS is two strings, each closed by a zero byte: 9 + 1 + 3 + 1 = 14. The length is given
    // because std::string would otherwise stop after "zuv-saver".
    EXPECT_EQ(StringProperty(window, XCB_ATOM_WM_CLASS), std::string("zuv-saver\0Zuv\0", 14));
    EXPECT_EQ(AwaitFrame(window, EngineFrame(picture, 4, 800, 600)), 0);
    RequestClose(window);
    EXPECT_EQ(saver.Wait(), 0) << saver.Errors();
}

TEST_F(SaverX, FramesArriveOneDamageReportEach) {
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    // Watched before the saver starts, so its first frames are counted as well.
    WatchDamage(window);
    SaverProcess saver({"-window-id", Id(window), "-delay", "10000"});
    EXPECT_EQ(AwaitDamage(window, 30), 30);
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.Wait(), 0);
}

// A screensaver is told to go by a signal: that is its ordinary end, as the window's close is.
TEST_F(SaverX, ItEndsWithStatusZero) {
    struct Case {
        const char* how;
        bool destroy;
        int signal;
        int status;
    };
    const Case cases[] = {
        {"window destroyed", true, 0, 0}, {"SIGTERM", false, SIGTERM, 0}, {"SIGINT", false, SIGINT, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const xcb_window_t window = MakeWindow(kWidth, kHeight);
        WatchDamage(window);
        SaverProcess saver({"-window-id", Id(window), "-delay", "1000"});
        ASSERT_EQ(AwaitDamage(window, 3), 3);
        if (c.destroy) Destroy(window);
        if (c.signal) saver.Signal(c.signal);
        EXPECT_EQ(saver.Wait(), c.status) << saver.Errors();
        // Drawing into a window that has just gone brings X errors back; an ordinary end prints
        // none of them.
        EXPECT_EQ(saver.Errors(), "");
        // In the destroy case the id is already gone, and a second request for it would be a
        // BadWindow error.
        if (!c.destroy) Destroy(window);
    }
}

TEST_F(SaverX, TheScreensaversWindowTakesTheRootsPlace) {
    const Picture picture;
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    SaverProcess saver(Join({"-root", "-delay", "0", "-frames", "9"}, picture.Args()), {"XSCREENSAVER_WINDOW=0x" + [&] {
                           char hex[16];
                           std::snprintf(hex, sizeof hex, "%x", window);
                           return std::string(hex);
                       }()});
    EXPECT_EQ(AwaitFrame(window, EngineFrame(picture, 9, kWidth, kHeight)), 0);
    Destroy(window);
    EXPECT_EQ(saver.Wait(), 0);
}

TEST_F(SaverX, TheFrameRateSitsInTheLowerLeftCorner) {
    const Picture picture;
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    SaverProcess saver(Join({"-window-id", Id(window), "-delay", "0", "-frames", "3", "-fps"}, picture.Args()));
    const Raster want = EngineFrame(picture, 3, kWidth, kHeight);
    // Above the text's box the frame is the engine's; in the box, black and white alone.
    const auto pixels = AwaitPixels(window, kWidth, kHeight, [&](const std::vector<std::uint8_t>& got) {
        if (got.empty()) return false;
        // 120 - 27 = 93: rows 0 to 92 must equal the engine's frame, and the 27 rows below are
        // left to the text.
        const std::size_t boxTop = static_cast<std::size_t>(kHeight - 27);
        for (std::size_t y = 0; y < boxTop; ++y)
            for (std::size_t x = 0; x < kWidth; ++x)
                for (std::size_t b = 0; b < 3; ++b)
                    if (got[(y * kWidth + x) * 4 + b] != want.Row(static_cast<std::int32_t>(y))[x * 3 + b])
                        return false;
        return true;
    });
    ASSERT_FALSE(pixels.empty());
    // Row 110, column 8, four bytes a pixel: (110 * 160 + 8) * 4 = 70432. The loop then looks
    // along 30 pixels, columns 8 to 37, and reads just the blue byte, which is enough to tell
    // white from black.
    const std::size_t corner = (static_cast<std::size_t>(kHeight - 10) * kWidth + 8) * 4;
    bool white = false;
    for (std::size_t x = 0; x < 30 * 4; x += 4) white = white || pixels[corner + x] == 0xff;
    EXPECT_TRUE(white);
    Destroy(window);
    EXPECT_EQ(saver.Wait(), 0);
}

TEST_F(SaverX, AMultiplierOfTheSettingsFileThatCannotLoadIsOneLine) {
    test::TempDir dir;
    const std::string file = dir.File("mirtolan.ini");
    test::WriteFile(file, "[TForm1]\nzel_Value=1e30\n");
    SaverProcess saver({"-settings", file, "-frames", "1"});
    EXPECT_EQ(saver.Wait(), 1);
    EXPECT_EQ(saver.Errors(), "zuv-saver: a multiplier in " + file + ": Invalid floating point operation\n");
}

TEST_F(SaverX, AValueOfTheSettingsFileThatTheProgramIgnoresIsAWarning) {
    test::TempDir dir;
    const std::string file = dir.File("mirtolan.ini");
    test::WriteFile(file, "[TForm1]\nkr_Value=abc\n");
    const xcb_window_t window = MakeWindow(kWidth, kHeight);
    SaverProcess saver({"-window-id", Id(window), "-settings", file, "-delay", "0", "-frames", "1"});
    // The program's start-up values, not this struct's: kr_Value is ignored and zel_Value is
    // absent, so kr is 0 and zel 1, while 250 for gol is the same in both.
    Picture startUp;
    startUp.kr = 0;
    startUp.zel = 1;
    ASSERT_EQ(AwaitFrame(window, EngineFrame(startUp, 1, kWidth, kHeight)), 0);
    Destroy(window);
    EXPECT_EQ(saver.Wait(), 0) << saver.Errors();
    EXPECT_EQ(saver.Errors(),
              "zuv-saver: warning: " + file + ": kr_Value 'abc' ignored: not a value the window takes\n");
}

TEST_F(SaverX, BadUseIsOneLineAndStatusTwo) {
    const std::vector<std::string> cases[] = {
        {"-bogus"},
        {"-window-id", "0x7ffffff0"},
        {"-window-id", "1e5"},
        {"-delay", "soon"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args.back());
        SaverProcess saver(args);
        EXPECT_EQ(saver.Wait(), 2);
        const std::string errors = saver.Errors();
        EXPECT_EQ(errors.rfind("zuv-saver: ", 0), 0u) << errors;
        // The first line end is also the last character, hence exactly one line. For empty output
        // both sides wrap to npos and agree, so it is the prefix check above that catches silence.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
}

TEST_F(SaverX, AnErrorShowsControlCharactersEscaped) {
    SaverProcess saver({"-display", ":1\n\x1b[31mred"});  // would split the line and colour it
    EXPECT_EQ(saver.Wait(), 1);
    // Backslashes are doubled in the literal: the saver prints the characters \n and \x1b, not the
    // bytes they stand for.
    EXPECT_EQ(saver.Errors(), "zuv-saver: cannot open display ':1\\n\\x1b[31mred'\n");
}

}  // namespace
}  // namespace zuv
