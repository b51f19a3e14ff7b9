/*
 * Turns the command line into a checked RenderOptions, or throws UsageError with the text to show.
 * Parse walks the arguments once, looks each option up in kOptions and lets its rule store the
 * value in a ParseState. Checks that depend on several options wait until the walk is over,
 * because options and the command may come in any order. CheckOutput then derives the kind of
 * output from the name given to -o, and ChooseDrift adjusts the multipliers last. TakeUnsetFrom
 * later fills in saved panel values wherever the command line gave none.
 */
#include "RenderOptions.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "FramePattern.h"
#include "OptionTable.h"
#include "OptionValues.h"
#include "PictureWriter.h"
#include "UsageError.h"
#include "VideoFormat.h"

namespace zuv {

namespace {

bool AllDigits(std::string_view text) {
    // Without this, "600x" would pass with an empty height.
    if (text.empty()) return false;
    for (const char c : text) {
        // The cast is needed because isdigit is undefined for negative char values, such as the
        // bytes of non-ASCII text.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string Bad(std::string_view option, std::string_view value, std::string_view expected) {
    return "bad " + std::string(option) + " '" + std::string(value) + "': " + std::string(expected);
}

constexpr OptionValues kValues(Bad);

void ReadSize(const std::string& value, RenderOptions& options) {
    constexpr std::string_view kExpected = "expected WxH with positive numbers";
    // Splits at the first x only, so in "1x2x3" the height is "2x3" and fails the digit check.
    const std::size_t x = value.find_first_of("xX");
    if (x == std::string::npos) throw UsageError(Bad("--size", value, kExpected));
    const std::string_view text(value);
    const std::string_view w = text.substr(0, x);
    const std::string_view h = text.substr(x + 1);
    // Signs, spaces and empty sides are refused here, so a missing number after ReadWhole can be
    // treated as one too large to hold.
    if (!AllDigits(w) || !AllDigits(h)) throw UsageError(Bad("--size", value, kExpected));
    const std::optional<long long> width = OptionValues::ReadWhole(w);
    const std::optional<long long> height = OptionValues::ReadWhole(h);
    // Zero is tested before the upper limit, so a size with a zero side gets the message about
    // positive numbers even when its other side is huge.
    if ((width && *width == 0) || (height && *height == 0)) {
        throw UsageError(Bad("--size", value, kExpected));
    }
    const std::string tooLarge = "at most " + std::to_string(RenderOptions::kMaxSide) + " pixels a side";
    if (!width || !height || *width > RenderOptions::kMaxSide || *height > RenderOptions::kMaxSide) {
        throw UsageError(Bad("--size", value, tooLarge));
    }
    // Both sides are within kMaxSide by now, so the narrowing loses nothing, and a refused size
    // has changed neither field.
    options.width = static_cast<std::int32_t>(*width);
    options.height = static_cast<std::int32_t>(*height);
    // Whether such a picture fits in memory is the raster's own check, made when it is built.
}

// Everything the options set on the way, before the checks that need all of them.
struct ParseState {
    // The multiplier texts are kept beside the numbers for the CheckLoads calls at the end of
    // Parse; an empty text there means there is nothing to check.
    RenderOptions options;
    std::string krText;
    std::string zelText;
    std::string golText;
    std::string framesOnly;  // the first option given that only frames understands
    // Needed because the stream format has a default, so its value cannot tell whether --format
    // was given.
    bool formatGiven = false;
};

void ReadMultiplier(ParseState& state, std::string_view name, const std::string& value) {
    // Throws before any field is touched, so number, flag and text change together and the text
    // stays the one the number was read from.
    const long double real = kValues.Multiplier(name, value);
    RenderOptions& o = state.options;
    if (name == "--kr") {
        o.kr = real;
        o.given.kr = true;
        state.krText = value;
    } else if (name == "--zel") {
        o.zel = real;
        o.given.zel = true;
        state.zelText = value;
    } else {
        // Every name other than the two above lands here, so another multiplier that shares this
        // function needs a branch of its own.
        o.gol = real;
        o.given.gol = true;
        state.golText = value;
    }
}

// --help and --version end the reading where they stand; they are not in this table.
const OptionRule<ParseState> kOptions[] = {
    {"--size", Takes::kValue,
     [](ParseState& s, std::string_view, const std::string& v) {
         ReadSize(v, s.options);
         // The given flags keep saved panel settings from replacing what the user typed, even when
         // it equals the default.
         s.options.given.size = true;
     }},
    {"--kr", Takes::kValue, ReadMultiplier},
    {"--zel", Takes::kValue, ReadMultiplier},
    {"--gol", Takes::kValue, ReadMultiplier},
    {"--variant", Takes::kValue,
     [](ParseState& s, std::string_view, const std::string& v) {
         // Any text is accepted as a variant; there is no list of valid ones to check against
         // here.
         s.options.variant = v;
         s.options.given.variant = true;
     },
     "frames"},
    {"--drift", Takes::kValue,
     [](ParseState& s, std::string_view n, const std::string& v) {
         s.options.drift = kValues.Drift(n, v);
         s.options.given.drift = true;
     },
     "frames"},
    {"--count", Takes::kValue,
     [](ParseState& s, std::string_view n, const std::string& v) {
         s.options.count = kValues.Bounded(n, v, 1, RenderOptions::kMaxCount);
     },
     "frames"},
    {"-o", Takes::kValue,
     [](ParseState& s, std::string_view, const std::string& v) {
         // An empty name must be refused, because CheckOutput reads an empty output as no -o at
         // all and the pictures would be discarded.
         if (v.empty()) throw UsageError(Bad("-o", v, "empty file name"));
         s.options.output = v;
     }},
    {"--format", Takes::kValue,
     [](ParseState& s, std::string_view n, const std::string& v) {
         if (v == "ppm") {
             s.options.streamFormat = StreamFormat::kPpm;
         } else if (v == "y4m") {
             s.options.streamFormat = StreamFormat::kY4m;
         } else {
             throw UsageError(Bad(n, v, "expected ppm or y4m"));
         }
         // Set after the value is accepted; CheckOutput uses it to refuse --format for anything
         // but a stream.
         s.formatGiven = true;
     },
     "frames"},
    {"--fps", Takes::kValue,
     [](ParseState& s, std::string_view n, const std::string& v) {
         s.options.fps = static_cast<int>(kValues.Bounded(n, v, 1, RenderOptions::kMaxFps));
     },
     "frames"},
    {"--crf", Takes::kValue,
     [](ParseState& s, std::string_view n, const std::string& v) {
         s.options.crf = static_cast<int>(kValues.Bounded(n, v, 0, RenderOptions::kMaxCrf));
     },
     "frames"},
    {"--lossless", Takes::kNothing,
     [](ParseState& s, std::string_view, const std::string&) { s.options.lossless = true; }, "frames"},
    {"--encoder-threads", Takes::kValue,
     [](ParseState& s, std::string_view n, const std::string& v) {
         s.options.encoderThreads = static_cast<int>(kValues.Bounded(n, v, 0, RenderOptions::kMaxEncoderThreads));
     },
     "frames"},
    {"--threads", Takes::kValue,
     [](ParseState& s, std::string_view n, const std::string& v) {
         // Zero is within the bounds and stands for one thread per core.
         s.options.threads = static_cast<unsigned>(kValues.Bounded(n, v, 0, RenderOptions::kMaxThreads));
     }},
    {"--settings", Takes::kOptionalValue,
     [](ParseState& s, std::string_view, const std::string& v) { s.options.settings = v; }},
    {"--stats", Takes::kNothing, [](ParseState& s, std::string_view, const std::string&) { s.options.stats = true; }},
    {"--quiet", Takes::kNothing, [](ParseState& s, std::string_view, const std::string&) { s.options.quiet = true; }},
};

// --drift as the panel's radio: a multiplier of 0 would never drift, so it becomes 10.
void ChooseDrift(RenderOptions& o) {
    // Works on the final multipliers, so --drift may stand before or after --kr, --zel or --gol.
    // With --drift kr and the default kr of 0, kr becomes 10.
    const PanelMultipliers chosen = WithDriftChosen(o.drift, {.kr = o.kr, .zel = o.zel, .gol = o.gol});
    o.kr = chosen.kr;
    o.zel = chosen.zel;
    o.gol = chosen.gol;
}

bool IsCommand(std::string_view arg) { return arg == "still" || arg == "frames"; }

// Sets outputKind from the name and refuses options that do not suit it. The kind must be settled
// first, since the checks after it compare against it.
void CheckOutput(ParseState& state) {
    RenderOptions& o = state.options;
    if (o.output.empty()) {
        o.outputKind = OutputKind::kNone;
    } else if (o.output == "-") {
        o.outputKind = OutputKind::kStream;
    } else {
        // Video names are tried before picture names; whatever is neither is an error.
        if (VideoFormatFor(o.output)) {
            if (o.command == RenderCommand::kStill) {
                throw UsageError(Bad("-o", o.output, "a video is made of frames: use frames"));
            }
            o.outputKind = OutputKind::kVideo;
        } else {
            // The extension first: a name that is no picture is no pattern's business.
            if (!PictureWriter::FormatFor(o.output)) {
                throw UsageError(
                    Bad("-o", o.output, "expected a name ending in .png, .ppm, .mp4, .mkv or .webm, or -"));
            }
            // Only frames reads the name as a pattern, so a still may have a percent sign in its
            // file name.
            if (o.command == RenderCommand::kFrames) {
                try {
                    // Parsed just to find mistakes before rendering starts; the result is dropped
                    // and the reason goes into a usage error.
                    static_cast<void>(FramePattern::Parse(o.output));
                } catch (const std::invalid_argument& error) {
                    throw UsageError(Bad("-o", o.output, error.what()));
                }
            }
            o.outputKind = OutputKind::kPictures;
        }
    }
    // Without -o the kind is kNone, so --format is refused there too.
    if (state.formatGiven && o.outputKind != OutputKind::kStream) {
        throw UsageError("option '--format' is for a stream on standard output (-o -) only");
    }
    // Applies to streams, pictures and discarded output alike. When both options are given, the
    // message names --lossless.
    if (o.outputKind != OutputKind::kVideo && (o.lossless || o.crf)) {
        throw UsageError(std::string("option '") + (o.lossless ? "--lossless" : "--crf") + "' is for video files only");
    }
    // Only video output gets this far with either option set.
    if (o.lossless && o.crf) throw UsageError("options '--lossless' and '--crf' exclude each other");
    if (o.outputKind == OutputKind::kVideo) {
        // Runs last because the answer depends on the other options as well as on the name; an
        // empty reason means no objection.
        const std::string reason = VideoFormatProblem(*VideoFormatFor(o.output), o);
        if (!reason.empty()) throw UsageError(Bad("-o", o.output, reason));
    }
}

}  // namespace

RenderOptions RenderOptions::Parse(const std::vector<std::string>& args) {
    ParseState state;
    RenderOptions& options = state.options;
    bool haveCommand = false;

    ArgumentCursor cursor(args);
    while (!cursor.Done()) {
        const std::string& arg = cursor.Next();
        // Anything without a leading dash is the command, including an empty argument, which then
        // fails as unknown or unexpected. Option values do not get here, because the cursor hands
        // them out further down.
        if (arg.empty() || arg.front() != '-') {
            if (haveCommand) throw UsageError("unexpected argument '" + arg + "'");
            if (arg == "still") {
                options.command = RenderCommand::kStill;
            } else if (arg == "frames") {
                options.command = RenderCommand::kFrames;
            } else {
                throw UsageError("unknown command '" + arg + "': expected still or frames");
            }
            haveCommand = true;
            continue;
        }

        // "--name=value" and "--name value" mean the same.
        const NamedArgument named = SplitLongOption(arg);
        const std::string& name = named.name;
        // Returns at once, so a missing command or a bad argument after it does not matter. A bad
        // argument before it has already thrown: "--size 0x5 --help" is an error.
        if (name == "--help" || name == "--version") {
            if (named.inlineValue) throw UsageError("option '" + name + "' takes no value");
            options.command = name == "--help" ? RenderCommand::kHelp : RenderCommand::kVersion;
            return options;
        }
        const OptionRule<ParseState>* rule = FindOption(kOptions, name);
        if (rule == nullptr) throw UsageError("unknown option '" + name + "'");
        // Only the first such option is kept, for the error message. It cannot be refused yet,
        // because the command may still follow.
        if (!rule->command.empty() && state.framesOnly.empty()) state.framesOnly = name;
        // An optional value is the next argument unless that is an option or the command.
        const std::string value = cursor.ValueFor(rule->takes, name, named.inlineValue, [&](const std::string& next) {
            // In "--settings frames" the word is the command and the option has no value; in
            // "frames --settings frames" the command is already known, so the second word is a
            // file name.
            return !next.empty() && next.front() != '-' && !(IsCommand(next) && !haveCommand);
        });
        rule->apply(state, name, value);
    }

    if (!haveCommand) throw UsageError("missing command: expected still or frames (see --help)");
    // Now the command is certain: "--count 5 still" is refused here with --count named.
    if (options.command == RenderCommand::kStill && !state.framesOnly.empty()) {
        throw UsageError("option '" + state.framesOnly + "' is for frames only");
    }

    // Refused in the order the still picture loads them, before any pixel is rendered.
    if (!state.krText.empty()) OptionValues::CheckLoads("--kr", state.krText, options.kr);
    if (!state.zelText.empty()) OptionValues::CheckLoads("--zel", state.zelText, options.zel);
    if (!state.golText.empty()) OptionValues::CheckLoads("--gol", state.golText, options.gol);

    // Comes after the command check, since which output names are valid depends on the command.
    CheckOutput(state);
    // Must follow the CheckLoads calls, which pair each text with the number read from it; a 0
    // raised to 10 would no longer match its text.
    ChooseDrift(options);
    return options;
}

// Meant to run after Parse and relies on the given flags set there. A multiplier that Parse raised
// for a drift is not marked as given, so the panel's value replaces it.
void RenderOptions::TakeUnsetFrom(const StoredPanel& panel) {
    if (!given.variant) variant = panel.variant;
    if (!given.kr) kr = panel.kr;
    if (!given.zel) zel = panel.zel;
    if (!given.gol) gol = panel.gol;
    // The panel has a single side, so a size taken from it is a square.
    if (!given.size) width = height = panel.side;
    if (!given.drift) drift = panel.drift;
    // Applied again because drift or multipliers may have just changed. It also covers mixed
    // sources: a given --kr 0 with a saved kr drift becomes 10.
    ChooseDrift(*this);
}

// The limits and defaults in this text are written out by hand, so a change to a constant such as
// kMaxSide or to a default must be repeated here.
std::string RenderOptions::Usage() {
    return "Usage: zuv-render still [OPTIONS] [-o FILE|-]\n"
           "       zuv-render frames [OPTIONS] [-o PATTERN|VIDEO|-]\n"
           "       zuv-render --help | --version\n"
           "\n"
           "Renders the still spiral, or the first N animated frames from a fresh start, and\n"
           "writes them as PNG or binary PPM files, one video file, or a stream on standard\n"
           "output (the name decides). Without -o the pictures are rendered and discarded,\n"
           "for timing. Files are written whole or not at all.\n"
           "\n"
           "Options:\n"
           "  --size WxH       picture size in pixels (default 600x600, at most 16384 a side)\n"
           "  --kr V           \"Красный-\" drives the blue byte (default 0)\n"
           "  --gol V          \"Голубой-\" drives the green byte (default 250)\n"
           "  --zel V          \"Зеленый-\" drives the red byte (default 1)\n"
           "  --settings [FILE] variant, multipliers, size and drift from a mirtolan.ini\n"
           "                   (default: the program's own file); options given override it\n"
           "  --threads N      renderer threads, 0 = one per core, at most 256 (default 0)\n"
           "  --stats          print the mean render time per picture\n"
           "  --quiet          no progress line on the terminal\n"
           "  --help           print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "Frames only:\n"
           "  --variant TEXT   animation variant, \"1\" to \"4\"; other texts keep Mult (default 1)\n"
           "  --count N        number of frames, 1 to 1000000 (default 1)\n"
           "  --drift COLOUR   kr, zel, gol or none: the panel's colour drift, one step\n"
           "                   before every 100th frame, as the window's timers run\n"
           "  -o PATTERN       .png or .ppm files, a pattern with one integer field:\n"
           "                   %d, %Nd or %0Nd (\"%%\" is a percent sign), e.g.\n"
           "                   frame-%04d.png, numbered from 0\n"
           "  -o VIDEO         one .mp4 or .mkv (H.264) or .webm (VP9) file\n"
           "  -o -             a stream on standard output\n"
           "  --fps N          frames a second of a video or y4m stream (default 100)\n"
           "  --crf N          video quality, lower is better (default: the encoder's)\n"
           "  --lossless       decoded frames equal the rendered ones (.mp4, .mkv)\n"
           "  --encoder-threads N  video encoder threads, 0 = the encoder's choice\n"
           "  --format FORMAT  stream format: ppm (default) or y4m\n"
           "\n"
           "Exit status: 0 on success (also when a stream's reader goes away), 2 for a bad\n"
           "command line, 1 for a failure at run time (a file that cannot be written, a\n"
           "missing encoder), 129, 130, 131 or 143 for SIGHUP, SIGINT, SIGQUIT or SIGTERM.\n";
}

}  // namespace zuv
