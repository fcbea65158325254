#pragma once

#include "model/CorvaneUndoableAction.h"

namespace corvane
{

class LightEffect;

/** Base of the edits made inside one light effect: undo and redo bring that effect back into view. */
class LightEffectAction : public CorvaneUndoableAction
{
public:
    LightEffectAction (LightEffect& editedEffect, AppMode modeMadeIn) noexcept
        : CorvaneUndoableAction (modeMadeIn), effect (&editedEffect) {}

    /** The mode and the edited effect's id. */
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    LightEffect& getEffect() const noexcept { return *effect; }

protected:
    LightEffect* effect;
};

} // namespace corvane
