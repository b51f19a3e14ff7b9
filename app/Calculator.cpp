/*
 * Computes with three pieces of state: the number being typed, the value shown when nothing is
 * typed, and a left operand with its waiting operator. The buttons and most keys meet in Press,
 * which refuses everything but C after an error. Computed values pass through SetResult, which
 * turns an infinity or a NaN into the error state. OK first works out what is still open, then
 * hides the popup and emits the value.
 */
#include "Calculator.h"

#include "CalcEdit.h"
#include "NumberText.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zuv {

namespace {

constexpr int kColumns = 5;
// 18 significant digits: what a long double holds reliably, and all of any 64-bit share.
constexpr int kDisplayDigits = 18;
// Counts sign and point too, but is checked only when a digit is added, so either can still follow
// a full entry.
constexpr int kMaxEntryLength = 24;
constexpr int kKeyWidth = 30;
constexpr int kKeyHeight = 24;
constexpr int kSpacing = 2;
const QString kError = QStringLiteral("Error");
const QString kSign = QStringLiteral("\u00B1");
const QString kBackspace = QStringLiteral("\u2190");
const QString kOk = QStringLiteral("OK");

// The keys from top to bottom, kColumns to a row.
constexpr std::array<const char16_t*, 20> kLayout = {
    u"7", u"8", u"9", u"/", u"C",      u"4", u"5", u"6", u"*", u"\u00B1",
    u"1", u"2", u"3", u"-", u"\u2190", u"0", u".", u"=", u"+", u"OK",
};

// Trailing zeros are left out, and 1 / 3 shows eighteen threes after the point.
QString FormatResult(long double value) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, kDisplayDigits);
    const QString text =
        ShownNumberText(QString::fromLatin1(buffer.data(), static_cast<int>(result.ptr - buffer.data())));
    // The sign key on 0 gives a negative zero, which should look like any other.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

}  // namespace

Calculator::Calculator(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFocusPolicy(Qt::StrongFocus);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kSpacing * 2, kSpacing * 2, kSpacing * 2, kSpacing * 2);
    grid->setSpacing(kSpacing);

    display_ = new QLabel(this);
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display_->setFrameShape(QFrame::StyledPanel);
    display_->setFrameShadow(QFrame::Sunken);
    display_->setAutoFillBackground(true);
    display_->setBackgroundRole(QPalette::Base);
    display_->setMinimumHeight(kKeyHeight);
    grid->addWidget(display_, 0, 0, 1, kColumns);

    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        QString caption = QString::fromUtf16(kLayout[i]);
        // The key is stored and pressed under the locale's own mark, so Key(".") finds nothing
        // where the comma is decimal.
        if (caption == QStringLiteral(".")) caption = QLocale().decimalPoint();
        auto* key = new QPushButton(caption, this);
        key->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the calculator
        key->setFixedSize(kKeyWidth, kKeyHeight);
        // Row 0 belongs to the display: index 14, the Backspace key, lands in row 3, column 4.
        const int row = 1 + static_cast<int>(i) / kColumns;
        const int column = static_cast<int>(i) % kColumns;
        grid->addWidget(key, row, column);
        keys_[caption] = key;
        connect(key, &QPushButton::clicked, this, [this, caption] { Press(caption); });
    }
    Start(0);
}

// The entry must be empty before SetResult, as the display prefers it to the result. A NaN starts
// as 0, an infinity as an error.
void Calculator::Start(long double value) {
    entry_.clear();
    accumulator_ = 0;
    pending_ = QChar();
    error_ = false;
    SetResult(std::isnan(value) ? 0 : value);
}

void Calculator::PopupBelow(QWidget* anchor) {
    // The size must be settled first, because the placing below depends on it.
    adjustSize();
    QPoint place = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // With too little room below, the popup goes above the anchor.
        if (place.y() + height() > area.bottom()) place.ry() = anchor->mapToGlobal(QPoint(0, 0)).y() - height();
        // The inner max keeps the upper bound from falling under the lower one, which std::clamp
        // does not allow, when the popup is larger than the screen.
        place.rx() = std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - width()));
        place.ry() = std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - height()));
    }
    move(place);
    show();
    // This reason tells CalcEdit to keep its editing format while the popup has the keyboard.
    setFocus(Qt::PopupFocusReason);
}

QString Calculator::Display() const { return display_->text(); }

long double Calculator::Current() const {
    // The entry is kept with '.', while ParseText expects the locale's mark; the replacement works
    // on a copy.
    return entry_.isEmpty() ? current_ : CalcEdit::ParseText(QString(entry_).replace(u'.', QLocale().decimalPoint()));
}

bool Calculator::HasError() const { return error_; }

QAbstractButton* Calculator::Key(const QString& caption) const {
    const auto found = keys_.find(caption);
    return found == keys_.end() ? nullptr : found->second;
}

void Calculator::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            hide();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Accept();
            return;
        case Qt::Key_Backspace:
            Press(kBackspace);
            return;
        case Qt::Key_Delete:
            Press(QStringLiteral("C"));
            return;
        case Qt::Key_F9:
            Press(kSign);
            return;
        default:
            break;
    }
    const QString text = event->text();
    if (text.size() != 1) {
        QFrame::keyPressEvent(event);
        return;
    }
    const QChar c = text.front();
    // isDigit also accepts digits of other scripts, hence the ASCII limit.
    if (c.isDigit() && c.unicode() < 128)
        Press(text);
    else if (c == u',' || c == u'.')
        Press(QLocale().decimalPoint());
    else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'=')
        Press(text);
    else if (c == u'c' || c == u'C')
        Press(QStringLiteral("C"));
    else
        QFrame::keyPressEvent(event);
}

void Calculator::Press(const QString& key) {
    // Handled before the error check, since clearing is the way out of an error.
    if (key == QStringLiteral("C")) {
        Clear();
        return;
    }
    if (error_) {
        CalcEdit::Beep();
        return;
    }
    if (key == kOk)
        Accept();
    else if (key == kSign)
        ToggleSign();
    else if (key == kBackspace)
        Backspace();
    else if (key == QStringLiteral("="))
        Equals();
    else if (key == QLocale().decimalPoint())
        DecimalPoint();
    else if (key.size() == 1 && key.front().isDigit())
        Digit(key.front());
    else if (key.size() == 1)
        Operation(key.front());
    // The entry handlers change only entry_, so the display is refreshed here.
    UpdateDisplay();
}

void Calculator::Digit(QChar digit) {
    if (entry_.size() >= kMaxEntryLength) {
        CalcEdit::Beep();
        return;
    }
    // A lone zero is replaced, not extended: "0" then 7 gives "7", "-0" gives "-7", but "0."
    // becomes "0.7".
    if (entry_ == QStringLiteral("0"))
        entry_.clear();
    else if (entry_ == QStringLiteral("-0"))
        entry_ = QStringLiteral("-");
    entry_ += digit;
}

void Calculator::DecimalPoint() {
    if (entry_.isEmpty()) entry_ = QStringLiteral("0");
    if (!entry_.contains(u'.')) entry_ += u'.';
}

// In 1 + 2 * 3, the "*" first works out 3 and makes it the left operand, so "=" gives 9. With no
// new number typed, a second operator just replaces the first.
void Calculator::Operation(QChar op) {
    if (!entry_.isEmpty() || pending_.isNull()) Equals();
    if (error_) return;
    accumulator_ = current_;
    pending_ = op;
}

void Calculator::Equals() {
    // Read before the entry is cleared. With nothing typed it is the shown value, so 5 + = gives
    // 10.
    const long double operand = Current();
    entry_.clear();
    if (pending_.isNull()) {
        SetResult(operand);
        return;
    }
    long double result = operand;
    switch (pending_.unicode()) {
        case u'+':
            result = accumulator_ + operand;
            break;
        case u'-':
            result = accumulator_ - operand;
            break;
        case u'*':
            result = accumulator_ * operand;
            break;
        case u'/':
            // The NaN makes SetResult report an error, for 0 / 0 as well.
            result = operand == 0 ? NAN : accumulator_ / operand;
            break;
        default:
            break;
    }
    pending_ = QChar();
    SetResult(result);
}

void Calculator::Clear() { Start(0); }

// With nothing typed the shown value is negated, but the left operand stays: 5 + then the sign key
// and "=" gives 0.
void Calculator::ToggleSign() {
    if (entry_.isEmpty()) {
        SetResult(-current_);
    } else if (entry_.startsWith(u'-')) {
        entry_.remove(0, 1);
    } else {
        entry_.prepend(u'-');
    }
}

// Only a typed number can be shortened, not a result. A minus left alone is removed too, and the
// display returns to current_.
void Calculator::Backspace() {
    if (entry_.isEmpty()) return;
    entry_.chop(1);
    if (entry_ == QStringLiteral("-")) entry_.clear();
}

void Calculator::Accept() {
    if (error_) {
        CalcEdit::Beep();
        return;
    }
    // OK finishes an open calculation, so 2 + 3 is accepted as 5.
    if (!entry_.isEmpty() || !pending_.isNull()) Equals();
    UpdateDisplay();
    // The popup stays open to show the error, and nothing is emitted.
    if (error_) return;
    const long double value = current_;
    hide();
    emit Accepted(value);
}

// Callers arrive with entry_ empty, so the result is what shows. An error also drops the waiting
// operator and resets the value to 0.
void Calculator::SetResult(long double value) {
    current_ = value;
    error_ = !std::isfinite(value);
    if (error_) {
        current_ = 0;
        pending_ = QChar();
    }
    UpdateDisplay();
}

void Calculator::UpdateDisplay() {
    if (error_)
        display_->setText(kError);
    else if (!entry_.isEmpty())
        display_->setText(QString(entry_).replace(u'.', QLocale().decimalPoint()));
    else
        display_->setText(FormatResult(current_));
}

}  // namespace zuv
