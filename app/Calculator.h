#pragma once

#include <QFrame>
#include <QString>

#include <map>

class QAbstractButton;
class QLabel;

namespace zuv {

// The small calculator that drops down from a CalcEdit: digits, decimal point, + - * /, =, C,
// the sign key, Backspace and OK. It computes in long double from left to right, as a pocket
// calculator does (1 + 2 * 3 = 9).
//
// Keyboard: the digits, "," and "." (both the decimal point), + - * /, "=", Enter (OK),
// Escape (cancel), Backspace, Delete or "C" (clear), F9 (sign).
// A division by zero or a result beyond long double shows "Error"; then only C and Escape work,
// and OK accepts nothing. Closing it any other way than by OK (Escape, a click outside) cancels.
class Calculator : public QFrame {
    Q_OBJECT
public:
    explicit Calculator(QWidget* parent = nullptr);

    // Starts over with the value shown, no operation pending.
    void Start(long double value);
    // Shows the calculator as a popup below the anchor, kept inside the anchor's screen.
    void PopupBelow(QWidget* anchor);

    QString Display() const;      // the text of the display
    long double Current() const;  // the number on the display
    bool HasError() const;
    // The key with this caption ("7", "+", "=", "C", "±", "←", "OK"), or nullptr.
    QAbstractButton* Key(const QString& caption) const;

signals:
    void Accepted(long double value);  // OK with a result: the popup closes

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Press(const QString& key);
    void Digit(QChar digit);
    void DecimalPoint();
    void Operation(QChar op);
    void Equals();
    void Clear();
    void ToggleSign();
    void Backspace();
    void Accept();
    void SetResult(long double value);
    void UpdateDisplay();

    QLabel* display_ = nullptr;
    std::map<QString, QAbstractButton*> keys_;
    QString entry_;                // the number being typed, with '.', or empty
    long double current_ = 0;      // the number on the display when nothing is being typed
    long double accumulator_ = 0;  // the left operand of the pending operation
    QChar pending_;                // '+', '-', '*', '/' or null
    bool error_ = false;
};

}  // namespace zuv
