/*
 * Builds the panel's widgets at fixed pixel rectangles, gives them their start values and reads
 * the user's choices back. The widgets themselves hold the state: Multipliers and ChosenDrift ask
 * them at each call, so there is no copy to keep in step. The constructor's order matters: the
 * controls come first, then the about panel, and the tab order last, because it dereferences both.
 * Each widget has the panel as its parent or ancestor, so Qt deletes it with the panel.
 */
#include "SettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "AboutPanel.h"
#include "CalcEdit.h"
#include "PanelFont.h"
#include "StoredControlTable.h"

namespace zuv {

namespace {

// In pixels: the panel inside the window at its design size, its controls inside the panel.
constexpr QRect kPanelRect{96, 200, 401, 185};
constexpr QRect kVariantLabelRect{8, 8, 56, 16};
constexpr QRect kVariantBoxRect{64, 8, 81, 24};
constexpr int kVariantItemHeight = 16;
constexpr QRect kAboutButtonRect{232, 8, 75, 25};
constexpr QRect kSharesLabelRect{168, 40, 162, 16};
constexpr QRect kSizeLabelRect{8, 56, 50, 16};
constexpr QRect kSizeEditRect{64, 56, 41, 21};
constexpr QRect kKrLabelRect{160, 56, 60, 16};
constexpr QRect kZelLabelRect{224, 56, 62, 16};
constexpr QRect kGolLabelRect{288, 56, 59, 16};
// The edits stand 64 pixels apart at the same x as their labels: the first ends at 160 + 57 = 217,
// 7 pixels before the next at 224. A label ends at 56 + 16 = 72, just where its edit begins, so a
// taller label would overlap it.
constexpr QRect kKrEditRect{160, 72, 57, 21};
constexpr QRect kZelEditRect{224, 72, 57, 21};
constexpr QRect kGolEditRect{288, 72, 57, 21};
constexpr QRect kGrowButtonRect{8, 88, 41, 25};
constexpr QRect kShrinkButtonRect{72, 88, 41, 25};
constexpr QRect kDriftLabelRect{160, 96, 177, 16};
constexpr QRect kDriftKrRadioRect{144, 112, 81, 17};
constexpr QRect kDriftZelRadioRect{232, 112, 72, 17};
constexpr QRect kDriftGolRadioRect{312, 112, 81, 17};
constexpr QRect kNoDriftRadioRect{192, 129, 145, 17};
constexpr QRect kFullScreenBoxRect{8, 136, 121, 17};
constexpr QRect kStartButtonRect{160, 152, 75, 25};
constexpr QRect kQuitButtonRect{304, 152, 75, 25};

constexpr int kSizeFontPixels = 11;  // the size edit
constexpr int kSignFontPixels = 19;  // "+" and "-"

constexpr QColor kAqua{0, 255, 255};

// A narrow gap between mark and caption; Qt's wider default cuts off "Изменять".
const char* const kTightRadio = "QRadioButton { spacing: 3px; }";

QLabel* AddLabel(QWidget* panel, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, panel);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Works for any widget class constructed from a text and a parent; used here for push buttons,
// radio buttons and the check box.
template <class Button>
Button* MakeButton(QWidget* panel, const QString& text, const QRect& rect) {
    auto* button = new Button(text, panel);
    button->setGeometry(rect);
    return button;
}

// The start text comes from the table of stored controls, so a default changed there reaches the
// panel without an edit here.
std::string StartText(std::string_view control) { return zuv::StoredControlNamed(control).StartText(); }

CalcEdit* MakeEdit(QWidget* panel, long double value, const QRect& rect) {
    auto* edit = new CalcEdit(panel);
    edit->setGeometry(rect);
    edit->SetValue(value);
    return edit;
}

}  // namespace

SettingsPanel::SettingsPanel(QWidget* window) : QFrame(window) {
    setGeometry(kPanelRect);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kAqua);
    setPalette(colours);
    // A child widget does not fill its own background by default; without this the aqua set in the
    // palette would not be painted behind the controls.
    setAutoFillBackground(true);
    setFont(PanelFont());
    BuildControls();
    about_ = new AboutPanel(this);
    connect(aboutButton_, &QPushButton::clicked, this, &SettingsPanel::ShowAbout);
    SetTabOrder();
}

zuv::PanelMultipliers SettingsPanel::Multipliers() const {
    return {.kr = krEdit_->Value(), .zel = zelEdit_->Value(), .gol = golEdit_->Value()};
}

// The radios exclude one another, so the order of the tests does not matter. The fourth radio is
// not asked: whatever is not one of the three drifts is kNone.
zuv::DriftColour SettingsPanel::ChosenDrift() const {
    if (driftKrRadio_->isChecked()) return zuv::DriftColour::kKr;
    if (driftZelRadio_->isChecked()) return zuv::DriftColour::kZel;
    if (driftGolRadio_->isChecked()) return zuv::DriftColour::kGol;
    return zuv::DriftColour::kNone;
}

void SettingsPanel::ShowAbout() {
    about_->show();
    // The about panel shares its parent with the controls, and siblings overlap in stacking order,
    // so it has to be raised to cover them.
    about_->raise();
}

void SettingsPanel::BuildControls() {
    QLabel* variantLabel = AddLabel(this, tr("Вариант"), kVariantLabelRect);
    variantBox_ = new QComboBox(this);
    variantLabel->setBuddy(variantBox_);
    variantBox_->setGeometry(kVariantBoxRect);
    variantBox_->setEditable(true);
    variantBox_->addItems({"1", "2", "3", "4"});
    // Without this, Enter on a typed text would add it to the list of four.
    variantBox_->setInsertPolicy(QComboBox::NoInsert);
    // Set after the items are added, because filling an empty combo box selects its first entry
    // and would put "1" over the start text.
    variantBox_->setEditText(QString::fromStdString(StartText(zuv::kVariantControl)));
    // The plain item delegate honours a size hint per item; the menu-like default does not.
    variantBox_->setItemDelegate(new QStyledItemDelegate(variantBox_));
    for (int i = 0; i < variantBox_->count(); ++i) {
        // The height alone counts here: four rows of 16 pixels make a list of 64, and the width of
        // 0 asks for no room of its own.
        variantBox_->setItemData(i, QSize(0, kVariantItemHeight), Qt::SizeHintRole);
    }
    aboutButton_ = MakeButton<QPushButton>(this, tr("О авторе"), kAboutButtonRect);
    AddLabel(this, tr("Уменьшение доли цвета "), kSharesLabelRect);

    auto* sizeLabel = new QLabel(tr("Размер"), this);
    sizeLabel->setGeometry(kSizeLabelRect);
    sizeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    sizeEdit_ = new QLineEdit(QString::fromStdString(StartText(zuv::kSizeControl)), this);
    sizeEdit_->setGeometry(kSizeEditRect);
    sizeEdit_->setFont(PanelFont(kSizeFontPixels));
    // Disabled against typing only; code can still set the text.
    sizeEdit_->setEnabled(false);
    sizeLabel->setBuddy(sizeEdit_);

    QLabel* krLabel = AddLabel(this, KrCaption(), kKrLabelRect);
    QLabel* zelLabel = AddLabel(this, ZelCaption(), kZelLabelRect);
    QLabel* golLabel = AddLabel(this, GolCaption(), kGolLabelRect);
    constexpr zuv::PanelMultipliers kStart = zuv::StartMultipliers();
    krEdit_ = MakeEdit(this, kStart.kr, kKrEditRect);
    zelEdit_ = MakeEdit(this, kStart.zel, kZelEditRect);
    golEdit_ = MakeEdit(this, kStart.gol, kGolEditRect);
    krLabel->setBuddy(krEdit_);
    zelLabel->setBuddy(zelEdit_);
    golLabel->setBuddy(golEdit_);

    growButton_ = MakeButton<QPushButton>(this, "+", kGrowButtonRect);
    growButton_->setFont(PanelFont(kSignFontPixels));
    shrinkButton_ = MakeButton<QPushButton>(this, "-", kShrinkButtonRect);
    shrinkButton_->setFont(PanelFont(kSignFontPixels));

    AddLabel(this, tr("Изменять цвет в процессе "), kDriftLabelRect);
    // The four radio buttons share one parent and so form one group.
    driftKrRadio_ = MakeButton<QRadioButton>(this, tr("Изменять"), kDriftKrRadioRect);
    driftZelRadio_ = MakeButton<QRadioButton>(this, tr("Изменять"), kDriftZelRadioRect);
    driftGolRadio_ = MakeButton<QRadioButton>(this, tr("Изменять"), kDriftGolRadioRect);
    noDriftRadio_ = MakeButton<QRadioButton>(this, tr("Не изменять цвета"), kNoDriftRadioRect);
    // Checked before the toggled signals are connected, so this does not reach TabToCheckedRadio.
    noDriftRadio_->setChecked(true);
    for (QRadioButton* radio : {driftKrRadio_, driftZelRadio_, driftGolRadio_, noDriftRadio_}) {
        radio->setStyleSheet(kTightRadio);
        // Moving the choice toggles two radios and so runs the slot twice. Each run sets the
        // policy of all four from their present state, so the last one leaves it right.
        connect(radio, &QRadioButton::toggled, this, &SettingsPanel::TabToCheckedRadio);
    }
    // Gives the radios their first focus policies, as no signal has done so yet.
    TabToCheckedRadio();

    fullScreenBox_ = MakeButton<QCheckBox>(this, tr("Во весь экран"), kFullScreenBoxRect);
    startButton_ = MakeButton<QPushButton>(this, tr("Старт !"), kStartButtonRect);
    quitButton_ = MakeButton<QPushButton>(this, tr("Выход"), kQuitButtonRect);
}

// As in any radio group, Tab enters it at the checked button, the arrows move the choice: an
// unchecked radio reached by Tab would turn into a drift at the first Space.
void SettingsPanel::TabToCheckedRadio() {
    for (QRadioButton* radio : {driftKrRadio_, driftZelRadio_, driftGolRadio_, noDriftRadio_}) {
        // ClickFocus leaves a radio out of the Tab chain while a mouse click can still focus it;
        // StrongFocus allows both.
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void SettingsPanel::SetTabOrder() {
    // The order follows neither the layout nor the order of creation. The multiplier edits are
    // entered through their inner line edits. Tab passes over the disabled size edit and the
    // unchecked radios, but they keep their places for when that changes.
    QWidget* const order[] = {krEdit_->LineEdit(), zelEdit_->LineEdit(), golEdit_->LineEdit(),
                              startButton_,        variantBox_,          quitButton_,
                              growButton_,         shrinkButton_,        driftKrRadio_,
                              driftZelRadio_,      driftGolRadio_,       noDriftRadio_,
                              sizeEdit_,           fullScreenBox_,       aboutButton_,
                              about_->Text(),      about_->CloseButton()};
    // Each call places one widget right after the one before it, so the pairs must be linked from
    // front to back: 17 widgets take 16 calls.
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace zuv
