#include "SaverOptions.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "LoadMultiplier.h"
#include "UsageError.h"
#include "ValueText.h"

namespace zuv {

namespace {

std::string Bad(const std::string& option, const std::string& value, const std::string& expected) {
    return "bad value '" + value + "' for -" + option + ": " + expected;
}

std::optional<long long> ReadWhole(const std::string& text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(text);
}

long long ReadBounded(const std::string& option, const std::string& value, long long low, long long high) {
    const std::optional<long long> number = ReadWhole(value);
    if (!number || *number < low || *number > high) {
        throw UsageError(Bad(option, value,
                             "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high)));
    }
    return *number;
}

long double ReadMultiplier(const std::string& option, const std::string& value) {
    const std::optional<long double> number = ValueText::ParseNumber(value, ".");
    if (!number) throw UsageError(Bad(option, value, "expected a real number"));
    try {
        static_cast<void>(LoadMultiplier(*number));
    } catch (const std::exception& error) {
        throw UsageError("-" + option + " " + value + ": " + error.what());
    }
    return *number;
}

DriftColour ReadDrift(const std::string& value) {
    if (value == "kr") return DriftColour::kKr;
    if (value == "zel") return DriftColour::kZel;
    if (value == "gol") return DriftColour::kGol;
    if (value == "none") return DriftColour::kNone;
    throw UsageError(Bad("drift", value, "expected kr, zel, gol or none"));
}

// -window-id wins over -root and -window whatever the order, as in the hacks (a settings
// dialog's preview adds it to the command line); between -root and -window the last one counts.
void SetTarget(SaverOptions& options, SaverOptions::Target target) {
    if (options.target == SaverOptions::Target::kWindowId) return;
    options.target = target;
}

}  // namespace

std::optional<std::uint32_t> SaverOptions::ParseWindowId(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    unsigned long long id = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        id = id * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    if (id == 0 || id > 0xffffffffULL) return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

SaverOptions SaverOptions::Parse(const std::vector<std::string>& args) {
    SaverOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') throw UsageError("unexpected argument '" + arg + "'");
        const std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError("missing value for -" + name);
            return args[++i];  // taken as it is, so "-kr -5" works
        };

        if (name == "help" || name == "h") {
            options.help = true;
        } else if (name == "version") {
            options.version = true;
        } else if (name == "root") {
            SetTarget(options, Target::kRoot);
        } else if (name == "window") {
            SetTarget(options, Target::kOwnWindow);
        } else if (name == "window-id") {
            const std::string& text = value();
            const std::optional<std::uint32_t> id = ParseWindowId(text);
            if (!id) throw UsageError(Bad(name, text, "expected a window id, decimal or 0x hexadecimal"));
            options.target = Target::kWindowId;
            options.windowId = *id;
        } else if (name == "display") {
            options.display = value();
        } else if (name == "delay") {
            options.delay = static_cast<long>(ReadBounded(name, value(), 0, kMaxDelay));
        } else if (name == "fps") {
            options.fps = true;
        } else if (name == "no-shm") {
            options.noShm = true;
        } else if (name == "frames") {
            options.frames = ReadBounded(name, value(), 1, kMaxFrames);
        } else if (name == "settings") {
            options.settings = value();
        } else if (name == "variant") {
            options.variant = value();
        } else if (name == "kr") {
            options.kr = ReadMultiplier(name, value());
        } else if (name == "zel") {
            options.zel = ReadMultiplier(name, value());
        } else if (name == "gol") {
            options.gol = ReadMultiplier(name, value());
        } else if (name == "drift") {
            options.drift = ReadDrift(value());
        } else {
            throw UsageError("unknown option '" + arg + "' (see --help)");
        }
    }
    return options;
}

std::string SaverOptions::Usage() {
    return "Usage: zuv-saver [options]\n"
           "The animated two-colour spiral of Zuv as a screensaver hack.\n"
           "\n"
           "Where to draw (default: $XSCREENSAVER_WINDOW, else a window of its own):\n"
           "  -window-id ID      into the window ID (decimal or 0x hexadecimal)\n"
           "  -root              into the root window\n"
           "  -window            into a window of its own\n"
           "  -display NAME      the X display (default: $DISPLAY)\n"
           "\n"
           "The picture (default: the user's Zuv settings, else Zuv's start-up values):\n"
           "  -variant TEXT      animation variant, 1 to 4\n"
           "  -kr X, -zel X, -gol X\n"
           "                     the colour multipliers (\"Красный-\", \"Зеленый-\", \"Голубой-\")\n"
           "  -drift kr|zel|gol|none\n"
           "                     which colour drifts once a second\n"
           "  -settings FILE     read those defaults from FILE instead\n"
           "\n"
           "Running:\n"
           "  -delay US          microseconds between frames (default 10000, 0 to 10000000)\n"
           "  -fps               show the frames a second in the lower left corner\n"
           "  -no-shm            no shared memory: plain PutImage, as on a remote display\n"
           "  -frames N          draw N frames, keep the last one shown 10 s, then end\n"
           "  --help, --version\n";
}

}  // namespace zuv
