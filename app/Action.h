#pragma once

#include <functional>

// The form's still-picture action: executing it runs its handler. Not a QAction on purpose:
// a failing handler must unwind straight to the code that executed it, never through a
// signal emission of Qt's.
class Action {
public:
    std::function<void()> OnExecute;

    void Execute() const;
};
