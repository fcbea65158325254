#pragma once

#include "model/ProjectTree.h"

namespace corvane
{

/** The light parameter and blend mode serialisation, for the model's track conversion. */
LightTreeCodec makeLightTreeCodec();

} // namespace corvane
