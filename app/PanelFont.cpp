/*
 * Builds a font from a fixed family and a pixel size.
 */
#include "PanelFont.h"

#include <QString>

namespace zuv {

QFont PanelFont(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(pixels);
    return font;
}

}  // namespace zuv
