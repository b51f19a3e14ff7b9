#pragma once

#include <QFrame>

class QPlainTextEdit;
class QPushButton;

namespace zuv {

// The about panel: who made the program and where to find it, over the settings panel's
// controls until it is closed. A left click on the text opens the home page, the build's
// ZUV_HOME_PAGE; a build without one shows no address and the click opens nothing.
class AboutPanel : public QFrame {
    Q_OBJECT

public:
    explicit AboutPanel(QWidget* settingsPanel, const QString& homePage = BuildHomePage());

    QPlainTextEdit* Text() const { return text_; }
    QPushButton* CloseButton() const { return closeButton_; }

    static QString BuildHomePage();
    // Asks the desktop to open the home page, if there is one.
    void OpenHomePage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QString homePage_;
};

}  // namespace zuv
