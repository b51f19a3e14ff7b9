/*
 * Converts the panel's edits into integer shares through LoadMultiplier.
 */
#include "ColourShares.h"

#include "LoadMultiplier.h"

namespace zuv {

ColourShares LoadShares(const PanelMultipliers& panel) {
    ColourShares shares;
    // A throw here discards the partly loaded local, so the caller receives no shares.
    LoadSharesInto(panel, shares);
    return shares;
}

void LoadSharesInto(const PanelMultipliers& panel, ColourShares& shares) {
    shares.blue = LoadMultiplier(panel.kr);
    shares.red = LoadMultiplier(panel.zel);
    shares.green = LoadMultiplier(panel.gol);
}

}  // namespace zuv
