/*
 * Writes the hints of the three multiplier edits and keeps them in step with the values. Follow
 * fills an edit's tooltip and accessible descriptions once, then again whenever CalcEdit::Changed
 * fires. Both texts come from Hint, which loads the value, takes one byte for each sign and has
 * Swatch show it as HTML or as plain text. Nothing is stored between calls, so a hint depends only
 * on the multiplier, the value and the language of the moment.
 */
#include "ColourHints.h"

#include <QColor>
#include <QLineEdit>

#include <cstdint>
#include <stdexcept>

#include "CalcEdit.h"
#include "LoadMultiplier.h"
#include "SettingsPanel.h"
#include "SignByte.h"

namespace zuv {

namespace {

// The colour of the byte the multiplier drives, the other two bytes 0.
QColor ByteColour(ColourHints::Multiplier multiplier, std::uint8_t byte) {
    // QColor takes red, green, blue in that order: byte 200 for kKr gives (0, 0, 200), that is
    // #0000c8.
    switch (multiplier) {
        case ColourHints::Multiplier::kKr:
            return {0, 0, byte};
        case ColourHints::Multiplier::kZel:
            return {byte, 0, 0};
        case ColourHints::Multiplier::kGol:
            return {0, byte, 0};
    }
    // Reached only by a value outside the enum; the invalid colour it returns is still named
    // #000000.
    return {};
}

QString Swatch(ColourHints::Multiplier multiplier, std::uint8_t byte, bool rich) {
    const QColor colour = ByteColour(multiplier, byte);
    if (!rich) return QStringLiteral("%1 (%2)").arg(byte).arg(colour.name().toUpper());
    // The non-breaking spaces give the span its width; without them there would be no background
    // to see.
    return QStringLiteral("%1 <span style=\"background-color:%2\">&nbsp;&nbsp;&nbsp;&nbsp;</span>")
        .arg(byte)
        .arg(colour.name());
}

}  // namespace

void ColourHints::Follow(SettingsPanel& panel) {
    const struct {
        CalcEdit* edit;
        Multiplier multiplier;
    } edits[] = {
        {panel.KrEdit(), Multiplier::kKr}, {panel.ZelEdit(), Multiplier::kZel}, {panel.GolEdit(), Multiplier::kGol}};
    for (const auto& e : edits) {
        // The pointer and the multiplier are captured by value, because the connection outlives
        // both the loop variable and the local table.
        const auto update = [edit = e.edit, multiplier = e.multiplier] {
            const long double value = edit->Value();
            edit->setToolTip(ToolTip(multiplier, value));  // the line edit over it has none: it shows there too
            const QString description = Description(multiplier, value);
            edit->setAccessibleDescription(description);
            edit->LineEdit()->setAccessibleDescription(description);
        };
        update();
        // The edit is also the context object, so the connection ends with it and the captured
        // pointer is not used after that.
        QObject::connect(e.edit, &CalcEdit::Changed, e.edit, update);
    }
}

QString ColourHints::ToolTip(Multiplier multiplier, long double value) { return Hint(multiplier, value, true); }

QString ColourHints::Description(Multiplier multiplier, long double value) { return Hint(multiplier, value, false); }

QString ColourHints::Hint(Multiplier multiplier, long double value, bool rich) {
    QString drives;
    switch (multiplier) {
        case Multiplier::kKr:
            drives = tr("«%1» задаёт синий байт пикселя.").arg(SettingsPanel::KrCaption());
            break;
        case Multiplier::kZel:
            drives = tr("«%1» задаёт красный байт пикселя.").arg(SettingsPanel::ZelCaption());
            break;
        case Multiplier::kGol:
            drives = tr("«%1» задаёт зелёный байт пикселя.").arg(SettingsPanel::GolCaption());
            break;
    }
    QString bytes;
    try {
        // A share of 300 gives the bytes 44 (300 - 256) and 212 (256 - 44).
        const std::int32_t share = zuv::LoadMultiplier(value);
        // The spiral's two colours: the sine's sign gives the byte of the share or of its negative.
        bytes = tr("Байт равен %1 в одном цвете спирали и %2 в другом.")
                    .arg(Swatch(multiplier, zuv::SignedByte(1, share), rich),
                         Swatch(multiplier, zuv::SignedByte(-1, share), rich));
    } catch (const std::exception&) {
        // A failed load replaces only the second sentence, and the exception stops here instead of
        // leaving through the signal that asked for the hint.
        bytes = tr("Это значение слишком велико для множителя.");
    }
    // Two lines as they stand: wrapped, a swatch would part from its number.
    if (rich) return QStringLiteral("<p style=\"white-space:pre\">%1<br>%2</p>").arg(drives, bytes);
    return drives + QStringLiteral(" ") + bytes;
}

}  // namespace zuv
