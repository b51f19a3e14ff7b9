#include "QuestionBox.h"

#include <QMessageBox>

namespace zuv {

namespace {
QuestionBox::Presenter& CurrentPresenter() {
    static QuestionBox::Presenter presenter;
    return presenter;
}
}  // namespace

bool QuestionBox::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    if (const auto& presenter = CurrentPresenter()) return presenter(title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setTextFormat(Qt::PlainText);
    // exec() runs a nested loop, so the timers keep ticking while the question is open.
    return box.exec() == QMessageBox::Yes;
}

void QuestionBox::SetPresenter(Presenter presenter) { CurrentPresenter() = std::move(presenter); }

}  // namespace zuv
