/*
 * Turns option texts into checked numbers and drift colours, and reports a refused one as a
 * UsageError. Bounded, Drift and Multiplier word their errors through the bad_ callback, while
 * CheckLoads builds its own text from the loader's message. ReadWhole returns nullopt instead of
 * throwing, which leaves the report to its caller.
 */
#include "OptionValues.h"

#include <charconv>
#include <exception>

#include "AsciiText.h"
#include "LoadMultiplier.h"
#include "UsageError.h"
#include "ValueText.h"

namespace zuv {

std::optional<long long> OptionValues::ReadWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars accepts a leading minus, so this loop is what refuses "-5".
    for (const char c : text)
        if (!IsDigit(c)) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still overflow: 9223372036854775807 is read, 9223372036854775808 gives
    // nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

long long OptionValues::Bounded(std::string_view option, std::string_view value, long long low, long long high) const {
    const std::optional<long long> number = ReadWhole(value);
    // Both limits are allowed values; unreadable and out-of-range texts share one message.
    if (!number || *number < low || *number > high) {
        throw UsageError(
            bad_(option, value, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high)));
    }
    return *number;
}

DriftColour OptionValues::Drift(std::string_view option, std::string_view value) const {
    if (value == "kr") return DriftColour::kKr;
    if (value == "zel") return DriftColour::kZel;
    if (value == "gol") return DriftColour::kGol;
    if (value == "none") return DriftColour::kNone;
    throw UsageError(bad_(option, value, "expected kr, zel, gol or none"));
}

long double OptionValues::Multiplier(std::string_view option, std::string_view value) const {
    // As the file's numbers are read: "." always, and the user's own decimal separator.
    const std::optional<long double> number = ValueText::ParseNumber(value, ValueText::UserDecimalSeparator());
    if (!number) throw UsageError(bad_(option, value, "expected a real number"));
    return *number;
}

void OptionValues::CheckLoads(std::string_view option, std::string_view text, long double value) {
    try {
        // Only whether this throws matters, so the loaded number is discarded.
        static_cast<void>(LoadMultiplier(value));
    } catch (const std::exception& error) {
        throw UsageError(std::string(option) + " " + std::string(text) + ": " + error.what());
    }
}

}  // namespace zuv
