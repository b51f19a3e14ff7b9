#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ColourDrift.h"

namespace zuv {

// The values both tools take on their command lines, each read by the rule the settings file
// and the panel use for it, so `zuv-render --kr`, `zuv-saver -kr` and `kr_Value` in the file
// take and refuse the same texts. Each tool words its own message; the reader says what was
// expected. Every Read throws UsageError from the tool's `Bad(option, value, expected)`.
class OptionValues {
public:
    using BadText = std::string (*)(std::string_view option, std::string_view value, std::string_view expected);

    // The exit statuses of both tools, which their manual pages list.
    static constexpr int kExitBadUse = 2;        // a bad command line
    static constexpr int kExitFailure = 1;       // a failure at run time: a file, the encoder, the display
    static constexpr int kExitSignalBase = 128;  // plus the signal: 130 for SIGINT, 143 for SIGTERM

    constexpr explicit OptionValues(BadText bad) : bad_(bad) {}

    // Plain decimal digits, no sign, no blanks, within [low, high].
    long long Bounded(std::string_view option, std::string_view value, long long low, long long high) const;
    // kr, zel, gol or none.
    DriftColour Drift(std::string_view option, std::string_view value) const;
    // A multiplier, in the settings file's number text: "." as the point, or the user's
    // locale's decimal separator, as the file is read (ValueText::UserDecimalSeparator).
    long double Multiplier(std::string_view option, std::string_view value) const;

    // "OPTION TEXT: <why>" when the multiplier cannot be loaded (LoadMultiplier refuses it).
    static void CheckLoads(std::string_view option, std::string_view text, long double value);

    // Plain decimal digits that fit a long long; nothing otherwise.
    static std::optional<long long> ReadWhole(std::string_view text);

private:
    BadText bad_;
};

}  // namespace zuv
