#include "ChangeKeeper.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace zuv {

namespace {
constexpr int kSaveDelayMs = 500;  // a number typed is one save, not one a keystroke
}  // namespace

ChangeKeeper::ChangeKeeper(QWidget* panel, std::function<bool()> save) : QObject(panel), save_(std::move(save)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kSaveDelayMs);
    connect(timer_, &QTimer::timeout, this, &ChangeKeeper::Save);
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &ChangeKeeper::Changed);
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        if (button->isCheckable()) connect(button, &QAbstractButton::toggled, this, &ChangeKeeper::Changed);
    }
    for (QComboBox* box : panel->findChildren<QComboBox*>())
        connect(box, &QComboBox::currentTextChanged, this, &ChangeKeeper::Changed);
    QCoreApplication::instance()->installEventFilter(this);
}

bool ChangeKeeper::Pending() const { return timer_->isActive(); }

bool ChangeKeeper::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::InputMethod:
            userInput_ = true;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void ChangeKeeper::Changed() {
    if (userInput_) timer_->start();
}

void ChangeKeeper::Save() {
    try {
        // Not yet (the store off while a question is open): once it may.
        if (!save_()) timer_->start();
    } catch (...) {
        // Not reported here: a save that fails now fails at the close too, which says so.
    }
}

}  // namespace zuv
