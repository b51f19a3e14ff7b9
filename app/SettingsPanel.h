#pragma once

#include <QFrame>

#include "ColourDrift.h"
#include "ColourShares.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zuv {

class AboutPanel;
class CalcEdit;

// The settings panel: the aqua frame over the picture with every control the user sets before
// a start, laid out at fixed places. The window reacts to its controls; the panel itself only
// opens its about panel.
//
// The three multiplier edits keep the names their captions give them: kr ("Красный-") sets the
// blue byte, zel ("Зеленый-") the red one and gol ("Голубой-") the green one. Each drift radio
// lets the colour of the edit above it drift while the animation runs.
class SettingsPanel : public QFrame {
    Q_OBJECT

public:
    explicit SettingsPanel(QWidget* window);

    QComboBox* VariantBox() const { return variantBox_; }
    QLineEdit* SizeEdit() const { return sizeEdit_; }  // the saved window side, shown only
    CalcEdit* KrEdit() const { return krEdit_; }
    CalcEdit* ZelEdit() const { return zelEdit_; }
    CalcEdit* GolEdit() const { return golEdit_; }
    QPushButton* GrowButton() const { return growButton_; }
    QPushButton* ShrinkButton() const { return shrinkButton_; }
    QRadioButton* DriftKrRadio() const { return driftKrRadio_; }
    QRadioButton* DriftZelRadio() const { return driftZelRadio_; }
    QRadioButton* DriftGolRadio() const { return driftGolRadio_; }
    QRadioButton* NoDriftRadio() const { return noDriftRadio_; }
    QCheckBox* FullScreenBox() const { return fullScreenBox_; }
    QPushButton* StartButton() const { return startButton_; }
    QPushButton* QuitButton() const { return quitButton_; }
    QPushButton* AboutButton() const { return aboutButton_; }
    AboutPanel* About() const { return about_; }

    // The three edits' values, and the share the drift radios chose (kNone for "Не изменять цвета").
    zuv::PanelMultipliers Multipliers() const;
    zuv::DriftColour ChosenDrift() const;

    // "О авторе": the about panel over the controls it covers.
    void ShowAbout();

    // The multipliers' captions in the current language, as the labels show them.
    static QString KrCaption() { return tr("Красный-"); }
    static QString ZelCaption() { return tr("Зеленый-"); }
    static QString GolCaption() { return tr("Голубой-"); }

private:
    void BuildControls();
    void SetTabOrder();
    void TabToCheckedRadio();

    QComboBox* variantBox_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    CalcEdit* krEdit_ = nullptr;
    CalcEdit* zelEdit_ = nullptr;
    CalcEdit* golEdit_ = nullptr;
    QPushButton* growButton_ = nullptr;
    QPushButton* shrinkButton_ = nullptr;
    QRadioButton* driftKrRadio_ = nullptr;
    QRadioButton* driftZelRadio_ = nullptr;
    QRadioButton* driftGolRadio_ = nullptr;
    QRadioButton* noDriftRadio_ = nullptr;
    QCheckBox* fullScreenBox_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    AboutPanel* about_ = nullptr;
};

}  // namespace zuv
