#pragma once

#include "model/LightEffectCollection.h"

#include <memory>

namespace corvane
{

/** The copy duplicateLightEffect makes, made the long way: the effect and everything it needs
    written to its stored tree, song colour links removed, and read back with fresh effect ids.
    duplicateLightEffect copies in memory to the same result; tests and benchmarks hold the two
    side by side. */
std::unique_ptr<LightEffect> duplicateLightEffectThroughTree (LightEffect& effect);

} // namespace corvane
