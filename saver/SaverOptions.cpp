/*
 * Turns the command line into a SaverOptions by way of a table that pairs each option name with
 * whether it takes a value and a function that stores it. Parse walks the arguments in order,
 * finds the rule, fetches the value if there is one and applies it, so a repeated option normally
 * keeps its last value. The drawing target is the exception, with a precedence of its own. Bad
 * input ends the parse with a UsageError.
 */
#include "SaverOptions.h"

#include <string_view>

#include "OptionTable.h"
#include "OptionValues.h"
#include "UsageError.h"

namespace zuv {

namespace {

// The option name comes without dashes and gets one back here, so a mistake in --window-id is
// reported as one in -window-id.
std::string Bad(std::string_view option, std::string_view value, std::string_view expected) {
    return "bad value '" + std::string(value) + "' for -" + std::string(option) + ": " + std::string(expected);
}

constexpr OptionValues kValues(Bad);

// Refused at once, unlike zuv-render, which refuses in the still picture's load order.
long double ReadMultiplier(std::string_view option, const std::string& value) {
    // Two checks in turn: the text must first read as a multiplier, and the resulting number must
    // then pass CheckLoads.
    const long double number = kValues.Multiplier(option, value);
    // Appended, not `"-" + std::string(...)`: GCC 12 at -O3 warns of an overlap there (-Wrestrict).
    std::string named = "-";
    // CheckLoads is handed the name with its dash, while Multiplier above takes it bare.
    named.append(option);
    OptionValues::CheckLoads(named, value, number);
    return number;
}

// -window-id wins over -root and -window whatever the order, as in the hacks (a settings
// dialog's preview adds it to the command line); between -root and -window the last one counts.
void SetTarget(SaverOptions& options, SaverOptions::Target target) {
    // With "-window-id 5 -root" the target is already kWindowId, so the later -root changes
    // nothing.
    if (options.target == SaverOptions::Target::kWindowId) return;
    options.target = target;
}

using Target = SaverOptions::Target;
using Text = const std::string&;

// Options take one dash or two; the names here are without them.
const OptionRule<SaverOptions> kOptions[] = {
    {"help", Takes::kNothing, [](SaverOptions& o, std::string_view, Text) { o.help = true; }},
    {"h", Takes::kNothing, [](SaverOptions& o, std::string_view, Text) { o.help = true; }},
    {"version", Takes::kNothing, [](SaverOptions& o, std::string_view, Text) { o.version = true; }},
    {"root", Takes::kNothing, [](SaverOptions& o, std::string_view, Text) { SetTarget(o, Target::kRoot); }},
    {"window", Takes::kNothing, [](SaverOptions& o, std::string_view, Text) { SetTarget(o, Target::kOwnWindow); }},
    {"window-id", Takes::kValue,
     [](SaverOptions& o, std::string_view n, Text v) {
         // ParseWindowId only says yes or no; the message is made here, where the option's name is
         // known.
         const std::optional<std::uint32_t> id = SaverOptions::ParseWindowId(v);
         if (!id) throw UsageError(Bad(n, v, "expected a window id, decimal or 0x hexadecimal"));
         // Set directly and not through SetTarget, so it replaces an earlier -root or -window. A
         // second -window-id replaces the first id.
         o.target = Target::kWindowId;
         o.windowId = *id;
     }},
    {"display", Takes::kValue, [](SaverOptions& o, std::string_view, Text v) { o.display = v; }},
    {"delay", Takes::kValue,
     [](SaverOptions& o, std::string_view n, Text v) {
         o.delay = static_cast<long>(kValues.Bounded(n, v, 0, SaverOptions::kMaxDelay));
     }},
    {"fps", Takes::kNothing, [](SaverOptions& o, std::string_view, Text) { o.fps = true; }},
    {"no-shm", Takes::kNothing, [](SaverOptions& o, std::string_view, Text) { o.noShm = true; }},
    {"frames", Takes::kValue,
     [](SaverOptions& o, std::string_view n, Text v) {
         // The lower bound is 1 because running without end is expressed by leaving frames unset,
         // not by zero.
         o.frames = kValues.Bounded(n, v, 1, SaverOptions::kMaxFrames);
     }},
    {"settings", Takes::kValue, [](SaverOptions& o, std::string_view, Text v) { o.settings = v; }},
    {"variant", Takes::kValue, [](SaverOptions& o, std::string_view, Text v) { o.variant = v; }},
    {"kr", Takes::kValue, [](SaverOptions& o, std::string_view n, Text v) { o.kr = ReadMultiplier(n, v); }},
    {"zel", Takes::kValue, [](SaverOptions& o, std::string_view n, Text v) { o.zel = ReadMultiplier(n, v); }},
    {"gol", Takes::kValue, [](SaverOptions& o, std::string_view n, Text v) { o.gol = ReadMultiplier(n, v); }},
    {"drift", Takes::kValue, [](SaverOptions& o, std::string_view n, Text v) { o.drift = kValues.Drift(n, v); }},
};

}  // namespace

// Reads an X window id in decimal, or in hexadecimal after 0x or 0X, and gives nullopt for
// anything else, signs and blanks included. "0x1a" becomes 1 * 16 + 10 = 26.
std::optional<std::uint32_t> SaverOptions::ParseWindowId(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    // At least one digit must follow the prefix. A bare "0x" stays decimal and is refused at its
    // 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    // Ten digits are enough for 4294967295, the largest 32-bit id. Even ten hexadecimal digits
    // stay below 2 to the 40th, so the sum below cannot overflow 64 bits. Leading zeros count
    // towards the limit.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    unsigned long long id = 0;
    for (const char c : digits) {
        // Stays -1 when no range matches, which refuses letters in a decimal id as well as stray
        // characters.
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        id = id * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    // Zero is refused because X uses it for no window. The upper check must come before the cast,
    // which would otherwise cut a larger number down to some other window's id.
    if (id == 0 || id > 0xffffffffULL) return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

// Expects the arguments without the program's name, since a first word lacking a dash is refused.
// Asking for help or the version only sets a flag and the walk goes on, so a wrong argument after
// --help still throws.
SaverOptions SaverOptions::Parse(const std::vector<std::string>& args) {
    SaverOptions options;
    ArgumentCursor cursor(args);
    while (!cursor.Done()) {
        const std::string& arg = cursor.Next();
        // A lone "-" is refused here too, so arg[1] exists on the next line.
        if (arg.size() < 2 || arg[0] != '-') throw UsageError("unexpected argument '" + arg + "'");
        // "-root" and "--root" both become "root", the form in which the table holds its names.
        const std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        const OptionRule<SaverOptions>* rule = FindOption(kOptions, name);
        if (rule == nullptr) throw UsageError("unknown option '" + arg + "' (see --help)");
        // No "-name=value": a value is always the next argument, as the hacks take it.
        const std::string value =
            cursor.ValueFor(rule->takes, "-" + name, std::nullopt, [](const std::string&) { return true; });
        // A rule that checks its value may throw from here; the options gathered so far are then
        // lost with the local object.
        rule->apply(options, name, value);
    }
    return options;
}

// The defaults and ranges are written out in this text, so a change to the option table or its
// limits has to be repeated here by hand.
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
