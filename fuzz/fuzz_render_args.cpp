// zuv-render's arguments: any argument list gives options within their bounds or a one-line
// UsageError, never anything else; frame name patterns parse or say why, and format as printf
// would format the same field.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "FramePattern.h"
#include "LoadMultiplier.h"
#include "PictureWriter.h"
#include "RenderOptions.h"
#include "UsageError.h"
#include "VideoFormat.h"

namespace {

constexpr std::size_t kMaxArguments = 16;
constexpr std::size_t kMaxArgumentBytes = 64;
constexpr std::size_t kMaxPatternBytes = 96;
constexpr std::size_t kFormatBufferBytes = 256;  // a pattern plus a 32-wide field fits

// The reason goes to stderr before the trap kills the process, because the trap itself carries no
// text. It does not throw, so a failed check inside a try block cannot be swallowed by that
// block's handlers.
void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_render_args: %s\n", what);
    __builtin_trap();
}

bool OneLine(const std::string& message) {
    return !message.empty() && message.find_first_of("\r\n") == std::string::npos;
}

// Calls LoadMultiplier for its verdict alone: the result is dropped, and a std::exception counts
// as a refusal. Anything else thrown passes on to the catch (...) in CheckArguments, which traps.
bool Loads(long double value) {
    try {
        static_cast<void>(zuv::LoadMultiplier(value));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs on options that Parse has returned, so each failed check here means Parse let something
// through that it had to refuse with a UsageError.
void CheckOptions(const zuv::RenderOptions& options) {
    using zuv::RenderCommand;
    using zuv::RenderOptions;
    // Help and version end here, so nothing is demanded of their other fields.
    if (options.command == RenderCommand::kHelp || options.command == RenderCommand::kVersion) return;
    Require(options.command == RenderCommand::kStill || options.command == RenderCommand::kFrames,
            "an unknown command came through");
    Require(options.width >= 1 && options.width <= RenderOptions::kMaxSide, "width out of bounds");
    Require(options.height >= 1 && options.height <= RenderOptions::kMaxSide, "height out of bounds");
    Require(options.count >= 1 && options.count <= RenderOptions::kMaxCount, "count out of bounds");
    // Only the upper bound is checked, so a thread count of 0 passes.
    Require(options.threads <= RenderOptions::kMaxThreads, "thread count out of bounds");
    Require(Loads(options.kr) && Loads(options.zel) && Loads(options.gol),
            "a multiplier that cannot be loaded came through");
    // A still has no frames to count, so both fields must hold exactly these values whatever the
    // arguments were.
    if (options.command == RenderCommand::kStill) {
        Require(options.count == 1 && options.variant == "1", "a frames-only option came through for still");
    }
    Require(options.fps >= 1 && options.fps <= RenderOptions::kMaxFps, "frame rate out of bounds");
    Require(!options.crf || (*options.crf >= 0 && *options.crf <= RenderOptions::kMaxCrf), "crf out of bounds");
    Require(options.encoderThreads >= 0 && options.encoderThreads <= RenderOptions::kMaxEncoderThreads,
            "encoder threads out of bounds");
    Require(!(options.lossless && options.crf), "lossless and a crf came through together");
    using zuv::OutputKind;
    // Comparing two truths checks both directions: kNone with a name fails, and so does an empty
    // name with any other kind. The next check ties kStream to "-" in the same way, so "-" held as
    // kPictures fails too.
    Require((options.outputKind == OutputKind::kNone) == options.output.empty(), "an output kind without a name");
    Require((options.outputKind == OutputKind::kStream) == (options.output == "-"), "a stream kind for a file");
    Require(options.outputKind == OutputKind::kVideo || (!options.lossless && !options.crf),
            "a video option came through for no video");
    if (options.outputKind == OutputKind::kVideo) {
        Require(options.command == RenderCommand::kFrames, "a video came through for still");
        Require(zuv::VideoFormatFor(options.output).has_value(), "a video name of no known format came through");
    }
    if (options.outputKind == OutputKind::kPictures) {
        std::string first = options.output;
        // For frames the output is a pattern, not a file name, so frame 0 is formatted first and
        // the format is looked up on a name as it would really be written. A still's output is
        // looked up as it stands.
        if (options.command == RenderCommand::kFrames) {
            try {
                first = zuv::FramePattern::Parse(options.output).Format(0);
            } catch (const std::invalid_argument&) {
                Require(false, "a frame pattern that does not parse came through");
            }
        }
        Require(zuv::PictureWriter::FormatFor(first).has_value(), "an output name of no known format came through");
    }
}

// An empty list is a valid input here as well. The UsageError handler has to stand before catch
// (...), which would otherwise trap on ordinary refusals.
void CheckArguments(const std::vector<std::string>& args) {
    try {
        CheckOptions(zuv::RenderOptions::Parse(args));
    } catch (const zuv::UsageError& error) {
        // Require takes only a fixed text, so the offending message is printed here, before the
        // trap ends the process.
        if (!OneLine(error.what())) std::fprintf(stderr, "fuzz_render_args: message [%s]\n", error.what());
        Require(OneLine(error.what()), "a usage error is not one line");
    } catch (...) {
        Require(false, "something other than UsageError escaped RenderOptions::Parse");
    }
}

// The pattern as a printf format for a long long: the frame field's "d" becomes "lld".
std::string AsPrintfFormat(const std::string& pattern) {
    // Expects a pattern that FramePattern has accepted. For example "a%%b%04d.dat" becomes
    // "a%%b%04lld.dat": the pair is copied whole, the flags and width pass through, and only the
    // "d" that closes the field is widened.
    std::string format;
    bool inField = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (inField) {
            // The first "d" closes the field, so later ones, as in a ".dat" ending, are copied
            // unchanged.
            if (c == 'd') {
                format += "lld";
                inField = false;
                continue;
            }
        } else if (c == '%') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
                format += "%%";
                // Skips the second "%" of the pair, which would otherwise be taken for the start
                // of a field and turn a later "d" into "lld".
                ++i;
                continue;
            }
            inField = true;
        }
        format += c;
    }
    return format;
}

// Uses snprintf as the oracle for FramePattern. A refused pattern ends the check early, since
// there is then no formatted name to compare.
void CheckPattern(const std::string& text, long long number) {
    std::string formatted;
    try {
        // Format is inside the try as well, so an invalid_argument from either call counts as a
        // refusal.
        formatted = zuv::FramePattern::Parse(text).Format(number);
    } catch (const std::invalid_argument& error) {
        // It quotes the pattern as given; the user sees it inside a UsageError, which escapes it.
        Require(error.what()[0] != '\0', "a pattern's refusal gives no reason");
        return;
    } catch (...) {
        Require(false, "something other than invalid_argument escaped FramePattern::Parse");
    }
    if (text.find('\0') != std::string::npos) return;  // printf would stop there
    char buffer[kFormatBufferBytes];
    // The format comes from a text FramePattern accepted: one integer field, "%%" otherwise.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
    const int length = std::snprintf(buffer, sizeof buffer, AsPrintfFormat(text).c_str(), number);
#pragma clang diagnostic pop
    // snprintf returns the length the whole text needs, even when it had to cut it. A result of
    // 256 therefore fails too, as the closing NUL would not fit, and the comparison below only
    // ever sees a complete text.
    Require(length >= 0 && static_cast<std::size_t>(length) < sizeof buffer, "the printf oracle overflowed");
    Require(formatted == std::string(buffer, static_cast<std::size_t>(length)),
            "a frame name differs from what printf makes of the same field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Integers are taken from the end of the input and strings from the front. The order and kinds
    // of these calls decide how a saved input is decoded, so changing them gives existing corpus
    // entries another meaning. The number spans the whole long long range, negatives included.
    const long long number = input.ConsumeIntegral<long long>();
    CheckPattern(input.ConsumeRandomLengthString(kMaxPatternBytes), number);

    // The rest as arguments, each one a random-length string (so a "\n" can sit inside one).
    std::vector<std::string> args;
    // Each call uses up at least one byte while any remain, so the loop ends even when it yields
    // empty arguments. Input left after the last permitted argument is ignored.
    while (input.remaining_bytes() > 0 && args.size() < kMaxArguments)
        args.push_back(input.ConsumeRandomLengthString(kMaxArgumentBytes));
    CheckArguments(args);
    return 0;
}
