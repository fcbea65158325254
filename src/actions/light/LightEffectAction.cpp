/*
 * Fills the undo focus of in-effect edits with their mode and edited effect.
 */
#include "actions/light/LightEffectAction.h"

#include "model/LightEffect.h"

namespace corvane
{

void LightEffectAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;
    request.lightEffectId = effect->id;
}

} // namespace corvane
