#include "model/CorvaneUndoableAction.h"

namespace corvane
{

void CorvaneUndoableAction::getUndoFocus (UndoFocusRequest& request, bool /*isUndo*/) const
{
    // Reports the mode the action was made in, for undo and redo alike.
    request.mode = mode;
}

} // namespace corvane
