#pragma once

#include <cstdint>

namespace zuv {

// The multipliers of a picture's three bytes, each named by the byte it drives. Only the low
// 8 bits reach a pixel; the whole value counts where shares are summed or drawn below.
struct ColourShares {
    std::int32_t blue = 0;
    std::int32_t green = 0;
    std::int32_t red = 0;

    bool operator==(const ColourShares&) const = default;
};

// The panel's three multiplier edits under the panel's own names. Their captions do not name
// the byte each drives: kr ("Красный-") drives blue, gol ("Голубой-") green, zel ("Зеленый-") red.
struct PanelMultipliers {
    long double kr = 0;
    long double zel = 0;
    long double gol = 0;
};

// The shares of the three edits, loaded kr, then zel, then gol. Throws InvalidFloatOperation
// for a value LoadMultiplier refuses.
ColourShares LoadShares(const PanelMultipliers& panel);
// The same load into `shares`, share by share: a load that throws keeps the shares loaded
// before it, as the window's "Старт !" does.
void LoadSharesInto(const PanelMultipliers& panel, ColourShares& shares);

}  // namespace zuv
