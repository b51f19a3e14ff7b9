/*
 * Adds the window's keys through one shortcut and one event filter. The filter on the panel
 * switches the Escape shortcut on and off as the panel is hidden and shown; the filter on the
 * buttons turns Return and Enter into clicks.
 */
#include "KeyboardActions.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace zuv {

namespace {

bool PressesButton(const QKeyEvent& key) {
    // Enter on the numeric keypad carries KeypadModifier, which must not count as a held modifier.
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

}  // namespace

KeyboardActions::KeyboardActions(QWidget* window, QWidget* panel, std::initializer_list<QAbstractButton*> buttons)
    : QObject(window), panel_(panel), stop_(new QShortcut(QKeySequence(Qt::Key_Escape), window)), buttons_(buttons) {
    stop_->setContext(Qt::WindowShortcut);
    // Sets the state the filter will then maintain, since it sees only later changes. isHidden
    // asks about the panel itself, so a window not yet shown does not count as a hidden panel.
    stop_->setEnabled(panel_->isHidden());
    connect(stop_, &QShortcut::activated, this, &KeyboardActions::StopAsked);
    panel_->installEventFilter(this);
    for (QAbstractButton* button : buttons_) button->installEventFilter(this);
}

bool KeyboardActions::OpensDropDown(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

bool KeyboardActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_) {
        // The panel's own state, whatever the window's: hidden by Start, shown by a stop.
        if (event->type() == QEvent::HideToParent) stop_->setEnabled(true);
        if (event->type() == QEvent::ShowToParent) stop_->setEnabled(false);
        // The panel's events are only watched and go on to it unchanged.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto found = std::find(buttons_.begin(), buttons_.end(), watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (found != buttons_.end() && PressesButton(*key)) {
            // Once a press, as Space: a held Return does not start, stop and start again.
            if ((*found)->isEnabled() && !key->isAutoRepeat()) (*found)->click();
            // The press is consumed even when the button is disabled or the key repeats, so it
            // does not travel on to the button or its parents.
            return true;
        }
    }
    return false;
}

}  // namespace zuv
