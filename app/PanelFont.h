#pragma once

#include <QFont>

namespace zuv {

// The window's typeface: DejaVu Sans carries Cyrillic on every Debian, and its condensed face
// at 12 pixels leaves every caption room in its control.
inline constexpr int kPanelFontPixels = 12;

// The window's typeface at a size in pixels.
QFont PanelFont(int pixels = kPanelFontPixels);

}  // namespace zuv
