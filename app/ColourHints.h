#pragma once
// What each multiplier edit's tooltip and accessible description say: which byte of the pixel
// the multiplier drives, against its caption ("Красный-" drives the blue byte, "Зеленый-" the
// red one, "Голубой-" the green one), and the colour its value gives that byte in the spiral's
// two colours (the low 8 bits of the loaded value and of its negative), in the current
// language. They follow the value on every change of the edit's text.
//
// The tooltip shows the two colours as swatches; the description, for a screen reader, as
// numbers and #RRGGBB. A value too large to load says so instead.

#include <QCoreApplication>
#include <QString>

namespace zuv {

class CalcEdit;
class SettingsPanel;

class ColourHints {
    Q_DECLARE_TR_FUNCTIONS(zuv::ColourHints)

public:
    enum class Multiplier { kKr, kZel, kGol };

    // Sets the three edits' hints now and on every change.
    static void Follow(SettingsPanel& panel);

    // The hint of an edit holding this value, as rich text for the tooltip or as plain text.
    static QString ToolTip(Multiplier multiplier, long double value);
    static QString Description(Multiplier multiplier, long double value);

private:
    static QString Hint(Multiplier multiplier, long double value, bool rich);
};

}  // namespace zuv
