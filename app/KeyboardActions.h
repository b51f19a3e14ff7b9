#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QShortcut;
class QWidget;

namespace zuv {

// The window's keys beyond what each widget does by itself:
// - Escape while the panel is hidden (the animation runs) asks for the stop a click on the
//   picture gives; with the panel shown it is left to the controls and their popups.
// - Return and Enter press the focused button, as Space does, the way buttons in dialogs
//   answer them; the buttons keep their look (no default-button frame).
// - F4 and Alt+Down open a drop-down (OpensDropDown), as they open a combo box's list.
class KeyboardActions : public QObject {
    Q_OBJECT

public:
    KeyboardActions(QWidget* window, QWidget* panel, std::initializer_list<QAbstractButton*> buttons);

    static bool OpensDropDown(const QKeyEvent& key);

signals:
    void StopAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* panel_;
    QShortcut* stop_;
    std::vector<QAbstractButton*> buttons_;
};

}  // namespace zuv
