#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ColourDrift.h"
#include "ColourShares.h"

namespace zuv {

// The controls the settings file keeps, one row each: the one list of them. The store writes
// and reads through it (in its order), the window binds each row to its widget and takes its
// start-up values from it, and the tools read a settings file through it. Adding a setting is
// one row here and, in the window, one widget.

// How a row's value is held in the file and read from it.
enum class StoredKind : std::uint8_t {
    kText,         // "name_Text", the text as it stands
    kWholeNumber,  // "name_Text" too, read with ValueText::ParseInteger and held within bounds
    kNumber,       // "name_Value", ValueText's number text
    kTruth,        // "name_Checked", "True" or "False"
};

struct StoredControl {
    std::string_view name;  // as the file names the control: "kr" keeps "kr_Value"
    StoredKind kind;
    // The start-up value: text rows their text, whole-number rows `start` within [low, high],
    // number rows `number`, truth rows `truth`.
    std::string_view text = {};
    std::int32_t low = 0, start = 0, high = 0;
    std::int32_t step = 0;  // whole-number rows: what "+" and "-" add and take away
    long double number = 0;
    bool truth = false;
    // Number rows: the multiplier edit it is. Truth rows of the drift radios: the share they
    // let drift; the radios with a drift form one group with "Не изменять цвета".
    long double PanelMultipliers::*multiplier = nullptr;
    DriftColour drift = DriftColour::kNone;
    // Whether the picture depends on it; false for the window's own state (full screen),
    // which the front ends without the window pass over.
    bool picture = true;

    constexpr std::string_view Property() const {
        switch (kind) {
            case StoredKind::kText:
            case StoredKind::kWholeNumber:
                return "Text";
            case StoredKind::kNumber:
                return "Value";
            case StoredKind::kTruth:
                return "Checked";
        }
        return {};
    }
    std::string Key() const { return std::string(name) + "_" + std::string(Property()); }
    // "name.Property", the store's form.
    std::string Entry() const { return std::string(name) + "." + std::string(Property()); }
    // The start-up value as the control's text (text and whole-number rows).
    std::string StartText() const {
        return kind == StoredKind::kWholeNumber ? std::to_string(start) : std::string(text);
    }
};

inline constexpr StoredControl kStoredControls[] = {
    {.name = "Cvar", .kind = StoredKind::kText, .text = "1"},
    {.name = "kr", .kind = StoredKind::kNumber, .number = 0, .multiplier = &PanelMultipliers::kr},
    {.name = "zel", .kind = StoredKind::kNumber, .number = 1, .multiplier = &PanelMultipliers::zel},
    {.name = "gol", .kind = StoredKind::kNumber, .number = 250, .multiplier = &PanelMultipliers::gol},
    // Read in this order, so of several True the last one, cizmz, wins.
    {.name = "cizmg", .kind = StoredKind::kTruth, .drift = DriftColour::kGol},
    {.name = "cizmk", .kind = StoredKind::kTruth, .drift = DriftColour::kKr},
    {.name = "cizmz", .kind = StoredKind::kTruth, .drift = DriftColour::kZel},
    // The window's side: at least its settings panel (401 pixels wide) with 24 pixels of
    // picture around it to click, at most 8192, past the widest display of today; 8192 x 8192
    // keeps the bitmap at 192 MiB and its still picture within seconds.
    {.name = "Eh", .kind = StoredKind::kWholeNumber, .low = 449, .start = 600, .high = 8192, .step = 50},
    {.name = "Cves", .kind = StoredKind::kTruth, .picture = false},
};

// The rows the front ends look up by what they mean.
inline constexpr std::string_view kVariantControl = "Cvar";
inline constexpr std::string_view kSizeControl = "Eh";
inline constexpr std::string_view kFullScreenControl = "Cves";

// The row of that name; throws std::invalid_argument for none (at compile time in a constant).
constexpr const StoredControl& StoredControlNamed(std::string_view name) {
    for (const StoredControl& row : kStoredControls)
        if (row.name == name) return row;
    throw std::invalid_argument("no stored control named '" + std::string(name) + "'");
}

// The start-up multipliers, from the number rows.
constexpr PanelMultipliers StartMultipliers() {
    PanelMultipliers panel;
    for (const StoredControl& row : kStoredControls)
        if (row.multiplier != nullptr) panel.*row.multiplier = row.number;
    return panel;
}

}  // namespace zuv
