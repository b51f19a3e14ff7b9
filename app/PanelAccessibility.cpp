#include "PanelAccessibility.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AboutPanel.h"
#include "CalcEdit.h"
#include "PictureBox.h"
#include "SettingsPanel.h"

namespace zuv {

void PanelAccessibility::Describe(SettingsPanel& panel, PictureBox& picture) {
    panel.setAccessibleName(tr("Настройки"));
    // On Linux Qt names a combo box by its text and leaves the rest to the label's relation;
    // the text field inside it, which has the focus, takes the name.
    panel.VariantBox()->setAccessibleName(tr("Вариант анимации"));
    if (QLineEdit* text = panel.VariantBox()->lineEdit()) text->setAccessibleName(tr("Вариант анимации"));
    panel.SizeEdit()->setAccessibleName(tr("Размер окна в пикселях"));
    panel.GrowButton()->setAccessibleName(tr("Окно больше на 50 пикселей"));
    panel.ShrinkButton()->setAccessibleName(tr("Окно меньше на 50 пикселей"));
    DescribeMultiplier(panel.KrEdit(), panel.DriftKrRadio(), SettingsPanel::KrCaption());
    DescribeMultiplier(panel.ZelEdit(), panel.DriftZelRadio(), SettingsPanel::ZelCaption());
    DescribeMultiplier(panel.GolEdit(), panel.DriftGolRadio(), SettingsPanel::GolCaption());

    panel.About()->Text()->setAccessibleName(tr("Об авторе"));
    panel.About()->Text()->setAccessibleDescription(tr("Щелчок открывает домашнюю страницу"));

    picture.setAccessibleName(tr("Спираль Зув: щелчок или Escape останавливает анимацию"));
    picture.setAccessibleDescription(tr("Щелчок показывает настройки, двойной щелчок закрывает программу"));
}

// The name goes on the line edit too: it has the focus, so it is what a reader announces.
void PanelAccessibility::DescribeMultiplier(CalcEdit* edit, QRadioButton* drift, const QString& caption) {
    const QString name = tr("Множитель «%1»").arg(caption);
    edit->setAccessibleName(name);
    edit->LineEdit()->setAccessibleName(name);
    edit->CalculatorButton()->setAccessibleName(tr("Калькулятор для множителя «%1»").arg(caption));
    drift->setAccessibleName(tr("Изменять «%1» в процессе").arg(caption));
}

}  // namespace zuv
