/*
 * Keeps a number purely as the text of a line edit: reading parses that text, writing formats into
 * it. Keys and focus moves arrive through an event filter on the line edit, and a changed text
 * must pass the validator to stand. Text set by the code goes in through ShowText, whose flag
 * exempts it from the typing rule. Accepted changes end in OnTextChanged, which remembers the
 * text; the validator measures deletions against that memory.
 */
#include "CalcEdit.h"

#include "CLocaleStrtold.h"
#include "Calculator.h"
#include "KeyboardActions.h"
#include "NumberText.h"
#include "ValueText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zuv {

namespace {

// Longer ",0.##" texts are unreadable in a 57-pixel edit: they switch to exponent notation.
constexpr int kMaxFixedLength = 20;
constexpr int kGroupSize = 3;
constexpr int kButtonWidth = 15;
// An exponent that no long double reaches, so the text reads back as an infinity.
const QString kInfinityText = QStringLiteral("1E99999");

// One hook shared by every edit, built on first use.
std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

// Given no precision, to_chars writes the fewest digits that read back as the same long double.
QString ExponentText(long double value) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    return ShownNumberText(QString::fromLatin1(buffer.data(), static_cast<int>(result.ptr - buffer.data())));
}

QString FormatValue(long double value, bool grouped) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-") + kInfinityText : kInfinityText;

    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      CalcEdit::Decimals);
    if (result.ec != std::errc()) return ExponentText(value);  // far too long for fixed notation
    const QByteArray fixed(buffer.data(), static_cast<int>(result.ptr - buffer.data()));

    QString digits = QString::fromLatin1(fixed);
    const bool negative = digits.startsWith(u'-');
    if (negative) digits.remove(0, 1);
    const int point = digits.indexOf(u'.');
    QString whole = digits.left(point);
    QString fraction = digits.mid(point + 1);
    while (fraction.endsWith(u'0')) fraction.chop(1);
    // A small negative such as -0.001 rounds to "-0.00"; this drops its minus, so it shows as "0".
    const bool zero = whole == QStringLiteral("0") && fraction.isEmpty();

    QString separated = whole;
    const QString group = QLocale().groupSeparator();
    // Working from the right keeps the positions still to come valid, and stopping above 0 avoids
    // a leading separator: "123456" gets one at 3 only.
    for (int at = static_cast<int>(whole.size()) - kGroupSize; at > 0; at -= kGroupSize) separated.insert(at, group);
    QString text = (negative && !zero ? QStringLiteral("-") : QString()) + separated;
    if (!fraction.isEmpty()) text += QLocale().decimalPoint() + fraction;
    // The length is taken with the separators still in, so both formats switch at the same value:
    // 1E15 has 16 digits and 5 separators, 21 characters. The exponent text is made from the
    // rounded digits, not from the original value.
    if (text.size() > kMaxFixedLength) return ExponentText(zuv::StrtoldInCLocale(fixed.constData()));
    if (!grouped) text.remove(group);
    return text;
}

// True if one unbroken stretch was taken out: past the common prefix, the rest must be the end of
// the old text. "1234" to "124" leaves "4" and passes; "1234" to "13" leaves "3" and does not.
bool IsContiguousDeletion(const QString& before, const QString& after) {
    if (after.size() >= before.size()) return false;
    qsizetype prefix = 0;
    while (prefix < after.size() && after[prefix] == before[prefix]) ++prefix;
    return before.endsWith(QStringView(after).mid(prefix));
}

}  // namespace

// Answers only Acceptable or Invalid, never Intermediate; on Invalid the line edit takes back the
// user's change, and the beep tells of it.
class CalcEdit::Validator : public QValidator {
public:
    explicit Validator(CalcEdit* owner) : QValidator(owner), owner_(owner) {}

    State validate(QString& input, int& /*pos*/) const override {
        if (owner_->AllowsWithoutTyping(input) || CalcEdit::IsTypable(input)) return Acceptable;
        CalcEdit::Beep();
        return Invalid;
    }

private:
    CalcEdit* owner_;
};

CalcEdit::CalcEdit(QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(MaxTextLength);
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setValidator(new Validator(this));
    edit_->installEventFilter(this);
    setFocusProxy(edit_);

    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);  // the focus, and so the format, stays where it is
    button_->setCursor(Qt::ArrowCursor);
    button_->setAutoRaise(false);

    calculator_ = new Calculator(this);
    connect(calculator_, &Calculator::Accepted, this, [this](long double value) { SetValue(value); });
    connect(button_, &QToolButton::clicked, this, &CalcEdit::OpenCalculator);

    // Both lines come before the connect, so the initial "0" is not reported as a change.
    shownText_ = DisplayText(0);
    ShowText(shownText_);
    connect(edit_, &QLineEdit::textChanged, this, &CalcEdit::OnTextChanged);
}

CalcEdit::~CalcEdit() = default;

long double CalcEdit::Value() const { return ParseText(edit_->text()); }

void CalcEdit::SetValue(long double value) { ShowText(editing_ ? EditText(value) : DisplayText(value)); }

QString CalcEdit::Text() const { return edit_->text(); }

QLineEdit* CalcEdit::LineEdit() const { return edit_; }

QAbstractButton* CalcEdit::CalculatorButton() const { return button_; }

Calculator* CalcEdit::CalculatorPopup() const { return calculator_; }

QString CalcEdit::DisplayText(long double value) { return FormatValue(value, true); }

QString CalcEdit::EditText(long double value) {
    const QString text = FormatValue(value, false);
    return text == QStringLiteral("0") ? QString() : text;
}

// Separators go before the number is read, so "1,234.5" is read as "1234.5" in an English locale.
long double CalcEdit::ParseText(const QString& text) {
    const QLocale locale;
    QString plain = text.trimmed();
    if (!locale.groupSeparator().isEmpty()) plain.remove(locale.groupSeparator());
    // The settings' number reader, so the edit takes what the file and the tools take.
    return zuv::ValueText::ParseNumberOrInfinity(plain.toStdString(), locale.decimalPoint().toStdString()).value_or(0);
}

bool CalcEdit::IsTypable(const QString& text) {
    return zuv::IsTypableMultiplier(text.toStdString(), QLocale().decimalPoint().toStdString());
}

void CalcEdit::SetBeepHook(std::function<void()> hook) { BeepHook() = std::move(hook); }

void CalcEdit::Beep() {
    if (BeepHook())
        BeepHook()();
    else
        QApplication::beep();
}

QSize CalcEdit::sizeHint() const { return edit_->sizeHint(); }

QSize CalcEdit::minimumSizeHint() const { return edit_->minimumSizeHint(); }

// Returning true keeps a key from the line edit; a break lets the line edit handle the event as
// usual.
bool CalcEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (KeyboardActions::OpensDropDown(*key)) {
                OpenCalculator();
                return true;
            }
            const QString typed = key->text();
            constexpr auto commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
            // Editing keys such as Backspace and shortcuts such as Ctrl+C are not typed
            // characters, so the checks below must not stop them.
            if (typed.size() != 1 || !typed.front().isPrint() || (key->modifiers() & commandKeys)) break;
            // The line edit cuts an overlong text silently, so the beep has to come from here.
            // Selected characters are subtracted because the key replaces them.
            if (edit_->text().size() - edit_->selectedText().size() >= MaxTextLength) {
                Beep();
                return true;
            }
            const QLocale locale;
            // Either mark types the decimal point, unless the locale groups digits with it. Where
            // the comma is decimal and a space groups, "." becomes ","; where "." groups, it is
            // passed on as typed.
            if ((typed == QStringLiteral(",") || typed == QStringLiteral(".")) && typed != locale.groupSeparator() &&
                typed != locale.decimalPoint()) {
                edit_->insert(locale.decimalPoint());  // goes through the validator like a keystroke
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !editing_) {
                // Set before Reformat, since SetValue chooses the format by this flag.
                editing_ = true;
                Reformat();
            }
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && editing_) {
                editing_ = false;
                Reformat();
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// The button lies over the right end of the edit, and the text margin keeps the digits clear of
// it. At 57 pixels wide with a frame of 2, the button starts at 40; below 30 pixels it takes half
// the width.
void CalcEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int frame = edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_);
    const int buttonWidth = std::min(kButtonWidth, width() / 2);
    edit_->setGeometry(rect());
    edit_->setTextMargins(0, 0, buttonWidth, 0);
    button_->setGeometry(width() - frame - buttonWidth, frame, buttonWidth, std::max(0, height() - 2 * frame));
    button_->raise();
}

void CalcEdit::ShowText(const QString& text) {
    // Setting the same text again would still move the cursor and clear the undo history.
    if (text == edit_->text()) return;
    // A formatted text need not be typable, so the validator must let it through while setText
    // runs.
    settingText_ = true;
    edit_->setText(text);
    settingText_ = false;
}

// Parses the shown text and writes it back in the format editing_ now asks for.
void CalcEdit::Reformat() {
    const long double value = Value();
    if (!std::isfinite(value)) return;  // kept as typed, so it still reads as the same infinity
    SetValue(value);
}

// Start comes first so that the popup opens with the edit's number; a text that reads as an
// infinity opens it in its error state.
void CalcEdit::OpenCalculator() {
    calculator_->Start(Value());
    calculator_->PopupBelow(this);
}

void CalcEdit::OnTextChanged(const QString& text) {
    if (text == shownText_) return;
    // Stored before the signal, so a slot that calls SetValue is compared with the present text.
    shownText_ = text;
    emit Changed();
}

// shownText_ still holds the text before the edit when the validator asks. A shown text that
// breaks the typing rule can therefore still be shortened with Backspace or a cut.
bool CalcEdit::AllowsWithoutTyping(const QString& text) const {
    return settingText_ || text == shownText_ || IsContiguousDeletion(shownText_, text);
}

}  // namespace zuv
