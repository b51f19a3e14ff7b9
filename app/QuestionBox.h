#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace zuv {

// The program's yes/no question: a modal box with the question icon, Yes the default button.
class QuestionBox {
public:
    // Answers the question instead of a box; true means Yes. Tests set it; nullptr restores the box.
    using Presenter = std::function<bool(const QString& title, const QString& text)>;

    // True only for Yes; closing the box any other way counts as No.
    static bool AskYesNo(QWidget* parent, const QString& title, const QString& text);
    static void SetPresenter(Presenter presenter);
};

}  // namespace zuv
