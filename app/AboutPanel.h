#pragma once

#include <QFrame>

class QPlainTextEdit;
class QPushButton;

// The about panel: who made the program and where to find it, over the settings panel's
// controls until it is closed. A left click on the text opens the home page.
class AboutPanel : public QFrame {
    Q_OBJECT

public:
    explicit AboutPanel(QWidget* settingsPanel);

    QPlainTextEdit* Text() const { return text_; }
    QPushButton* CloseButton() const { return closeButton_; }

    static QString HomePage();
    // Asks the desktop to open the home page.
    static void OpenHomePage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};
