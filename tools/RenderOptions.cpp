#include "RenderOptions.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "FramePattern.h"
#include "LoadMultiplier.h"
#include "PictureWriter.h"
#include "Raster.h"
#include "UsageError.h"

namespace zuv {

namespace {

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Plain decimal digits only: no sign, no blanks. Nothing when it does not fit.
std::optional<long long> ReadWhole(std::string_view text) {
    if (!AllDigits(text)) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// strtold in the C locale, so "2.5" means the same whatever the user's locale says.
std::optional<long double> ReadReal(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) {
        throw std::runtime_error("cannot make the C locale for reading numbers");
    }
    char* end = nullptr;
    const long double value = strtold_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;  // out-of-range values come back as +-HUGE_VALL and fail to load later
}

std::string Bad(std::string_view option, std::string_view value, std::string_view expected) {
    return "bad " + std::string(option) + " '" + std::string(value) + "': " + std::string(expected);
}

void ReadSize(const std::string& value, RenderOptions& options) {
    constexpr std::string_view kExpected = "expected WxH with positive numbers";
    const std::size_t x = value.find_first_of("xX");
    if (x == std::string::npos) throw UsageError(Bad("--size", value, kExpected));
    const std::string_view text(value);
    const std::string_view w = text.substr(0, x);
    const std::string_view h = text.substr(x + 1);
    if (!AllDigits(w) || !AllDigits(h)) throw UsageError(Bad("--size", value, kExpected));
    const std::optional<long long> width = ReadWhole(w);
    const std::optional<long long> height = ReadWhole(h);
    if ((width && *width == 0) || (height && *height == 0)) {
        throw UsageError(Bad("--size", value, kExpected));
    }
    const std::string tooLarge = "at most " + std::to_string(RenderOptions::kMaxSide) + " pixels a side";
    if (!width || !height || *width > RenderOptions::kMaxSide || *height > RenderOptions::kMaxSide) {
        throw UsageError(Bad("--size", value, tooLarge));
    }
    options.width = static_cast<std::int32_t>(*width);
    options.height = static_cast<std::int32_t>(*height);
    // Holds for every side up to kMaxSide; kept so a change of either bound cannot slip by.
    if (Raster::StrideFor(options.width) > Raster::kMaxBytes / static_cast<std::size_t>(options.height)) {
        throw UsageError(Bad("--size", value, tooLarge));
    }
}

long long ReadBounded(std::string_view option, const std::string& value, long long low, long long high) {
    const std::optional<long long> number = ReadWhole(value);
    if (!number || *number < low || *number > high) {
        throw UsageError(Bad(option, value,
                             "expected a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high)));
    }
    return *number;
}

void LoadOrRefuse(std::string_view option, const std::string& text, long double value) {
    try {
        static_cast<void>(LoadMultiplier(value));
    } catch (const std::exception& error) {
        throw UsageError(std::string(option) + " " + text + ": " + error.what());
    }
}

}  // namespace

RenderOptions RenderOptions::Parse(const std::vector<std::string>& args) {
    RenderOptions options;
    bool haveCommand = false;
    std::string frameOnlyOption;  // the first option given that only frames understands
    std::string krText;
    std::string zelText;
    std::string golText;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg.front() != '-') {
            if (haveCommand) throw UsageError("unexpected argument '" + arg + "'");
            if (arg == "still") {
                options.command = RenderCommand::Still;
            } else if (arg == "frames") {
                options.command = RenderCommand::Frames;
            } else {
                throw UsageError("unknown command '" + arg + "': expected still or frames");
            }
            haveCommand = true;
            continue;
        }

        // "--name=value" and "--name value" mean the same.
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                name = arg.substr(0, equals);
                inlineValue = arg.substr(equals + 1);
            }
        }

        const bool isFlag = name == "--help" || name == "--version" || name == "--stats";
        const bool takesValue = name == "--size" || name == "--kr" || name == "--zel" ||
                                name == "--gol" || name == "--variant" || name == "--count" ||
                                name == "-o" || name == "--threads";
        if (!isFlag && !takesValue) throw UsageError("unknown option '" + name + "'");
        if (isFlag) {
            if (inlineValue) throw UsageError("option '" + name + "' takes no value");
            if (name == "--help") {
                options.command = RenderCommand::Help;
                return options;
            }
            if (name == "--version") {
                options.command = RenderCommand::Version;
                return options;
            }
            options.stats = true;
            continue;
        }

        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) throw UsageError("missing value for " + name);
            value = args[++i];  // taken as it is, so "--kr -5" works
        }

        if (name == "--size") {
            ReadSize(value, options);
        } else if (name == "--kr" || name == "--zel" || name == "--gol") {
            const std::optional<long double> real = ReadReal(value);
            if (!real) throw UsageError(Bad(name, value, "expected a real number"));
            if (name == "--kr") {
                options.kr = *real;
                krText = value;
            } else if (name == "--zel") {
                options.zel = *real;
                zelText = value;
            } else {
                options.gol = *real;
                golText = value;
            }
        } else if (name == "--variant") {
            options.variant = value;
            if (frameOnlyOption.empty()) frameOnlyOption = name;
        } else if (name == "--count") {
            options.count = ReadBounded(name, value, 1, kMaxCount);
            if (frameOnlyOption.empty()) frameOnlyOption = name;
        } else if (name == "--threads") {
            options.threads = static_cast<unsigned>(ReadBounded(name, value, 0, kMaxThreads));
        } else {
            if (value.empty()) throw UsageError(Bad("-o", value, "empty file name"));
            options.output = value;
        }
    }

    if (!haveCommand) throw UsageError("missing command: expected still or frames (see --help)");
    if (options.command == RenderCommand::Still && !frameOnlyOption.empty()) {
        throw UsageError("option '" + frameOnlyOption + "' is for frames only");
    }

    // Refused in the order the still picture loads them, before any pixel is rendered.
    if (!krText.empty()) LoadOrRefuse("--kr", krText, options.kr);
    if (!zelText.empty()) LoadOrRefuse("--zel", zelText, options.zel);
    if (!golText.empty()) LoadOrRefuse("--gol", golText, options.gol);

    if (!options.output.empty()) {
        std::string firstName = options.output;
        if (options.command == RenderCommand::Frames) {
            try {
                firstName = FramePattern::Parse(options.output).Format(0);
            } catch (const std::invalid_argument& error) {
                throw UsageError(Bad("-o", options.output, error.what()));
            }
        }
        if (!PictureWriter::FormatFor(firstName)) {
            throw UsageError(Bad("-o", options.output, "expected a name ending in .png or .ppm"));
        }
    }
    return options;
}

std::string RenderOptions::Usage() {
    return "Usage: zuv-render still [OPTIONS] [-o FILE]\n"
           "       zuv-render frames [OPTIONS] [--variant TEXT] [--count N] [-o PATTERN]\n"
           "       zuv-render --help | --version\n"
           "\n"
           "Renders the still spiral, or the first N animated frames from a fresh start, and\n"
           "writes them as PNG or binary PPM files (the extension decides). Without -o the\n"
           "pictures are rendered and discarded, for timing.\n"
           "\n"
           "Options:\n"
           "  --size WxH       picture size in pixels (default 600x600, at most 16384 a side)\n"
           "  --kr V           \"Красный-\" drives the blue byte (default 0)\n"
           "  --gol V          \"Голубой-\" drives the green byte (default 250)\n"
           "  --zel V          \"Зеленый-\" drives the red byte (default 1)\n"
           "  --variant TEXT   animation variant, \"1\" to \"4\"; other texts keep Mult (default 1)\n"
           "  --count N        number of frames, 1 to 1000000 (default 1)\n"
           "  -o FILE          output file, .png or .ppm; for frames a pattern with one\n"
           "                   integer field: %d, %Nd or %0Nd (\"%%\" is a percent sign),\n"
           "                   e.g. frame-%04d.png, numbered from 0\n"
           "  --threads N      renderer threads, 0 = one per core (default 0)\n"
           "  --stats          print the mean render time per picture\n"
           "  --help           print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "Exit status: 0 on success, 2 for a bad argument or a file that cannot be written.\n";
}

}  // namespace zuv
