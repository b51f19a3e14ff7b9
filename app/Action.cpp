/*
 * Runs the stored handler, and does nothing while none is set.
 */
#include "Action.h"

void Action::Execute() const {
    if (OnExecute) OnExecute();
}
