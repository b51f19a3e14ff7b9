#include "PanelFont.h"

#include <QString>

QFont PanelFont(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(pixels);
    return font;
}
