#pragma once
// What a screen reader says about the window's controls, in the language of the captions.
//
// Controls whose caption says what they do ("Старт !", "Выход", "Во весь экран") keep it as
// their name. The others get a name of their own: the size field, the variant box, the three
// multiplier edits and their calculator buttons after their captions, "+" and "-" after what
// they do to the window, each drift radio ("Изменять" three times on screen) after the
// multiplier it drifts, and the picture after what it shows and how to stop it. The labels
// are the buddies of their edits (SettingsPanel). Which byte each multiplier drives is
// ColourHints' part.
//
// Names are set once, when the window is built, after the translation is installed.

#include <QCoreApplication>

class QRadioButton;

namespace zuv {

class CalcEdit;
class PictureBox;
class SettingsPanel;

class PanelAccessibility {
    Q_DECLARE_TR_FUNCTIONS(zuv::PanelAccessibility)

public:
    static void Describe(SettingsPanel& panel, PictureBox& picture);

private:
    static void DescribeMultiplier(CalcEdit* edit, QRadioButton* drift, const QString& caption);
};

}  // namespace zuv
