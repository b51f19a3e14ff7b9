#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "StoredPanel.h"

class QAbstractButton;
class QLineEdit;
class QToolButton;

namespace zuv {

class Calculator;

// A numeric edit with a drop-down calculator, for the three colour multipliers. The button at
// its right end, F4 or Alt+Down open the calculator, which then has the keyboard.
//
// The value is not stored apart from the text: Value() parses the text shown at that moment, so
// after SetValue(2.999) the edit shows "3" and Value() reads 3. What is shown is what counts,
// and the settings file, the preview and the shares all read the same number.
//
// Formats: without the focus the value is shown right-aligned with thousands separators and at
// most two decimals (1234.5 -> "1,234.5"); with the focus the separators go and 0 shows as an
// empty text. A value whose separated text would be longer than 20 characters is shown in
// exponent notation ("1E30") in both formats, with as many digits as it takes to read back the
// same value. The minus sign is always '-', whatever the locale, since that is what can be typed.
//
// Changed() fires exactly when the shown text changes: typing, pasting, the calculator,
// SetValue, and also the change of format when the focus comes or goes, if the text differs
// ("1,234" <-> "1234", "0" <-> ""); a reformat that leaves the text as it was fires nothing.
// Focus moves caused by a popup or by the window losing activation do not change the format.
//
// Limits: the text holds at most MaxTextLength characters (a longer paste is cut there, then
// checked like typing). A value beyond the range of long double (about 1.19E4932) reads as an
// infinity; such a text is kept as typed when the focus leaves, and LoadMultiplier then refuses
// it with its usual error. SetValue of an infinity shows "1E99999" (or "-1E99999"), which reads
// back as the same infinity; SetValue of a NaN shows 0.
class CalcEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxTextLength = zuv::kMultiplierTextLength;
    static constexpr int Decimals = zuv::kMultiplierDecimals;

    explicit CalcEdit(QWidget* parent = nullptr);
    ~CalcEdit() override;

    long double Value() const;         // parses the text shown now; empty, "-", unparsable -> 0
    void SetValue(long double value);  // shows it in the present format; Changed() only if the shown text changes
    QString Text() const;              // the shown text
    QLineEdit* LineEdit() const;       // for tests and focus
    QAbstractButton* CalculatorButton() const;
    Calculator* CalculatorPopup() const;  // the drop-down, for tests

    // The text formats, in the default locale. Unfocused: ",0.##"; focused: no separators, "" for 0.
    static QString DisplayText(long double value);
    static QString EditText(long double value);
    // Reads a text in either format or as typed; empty, a lone sign or garbage give 0.
    static long double ParseText(const QString& text);
    // Whether a text may stand in the edit after a keystroke (zuv::IsTypableMultiplier), in the
    // default locale's decimal separator.
    static bool IsTypable(const QString& text);

    // Test seam: replaces the beep of a refused keystroke; an empty function restores the beep.
    static void SetBeepHook(std::function<void()> hook);
    static void Beep();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Changed();  // every change of the shown text, never otherwise

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Validator;  // keeps out what cannot be typed, pasted or dropped

    void ShowText(const QString& text);
    void Reformat();
    void OpenCalculator();
    void OnTextChanged(const QString& text);
    // Whether the validator should let the line edit take this text without the typing rule.
    bool AllowsWithoutTyping(const QString& text) const;

    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    Calculator* calculator_ = nullptr;
    QString shownText_;     // the text last reported through Changed() (or set initially)
    bool editing_ = false;  // the edit has the focus in the sense of its format
    bool settingText_ = false;
};

}  // namespace zuv
