/*
 * Mirrors the controller's LED cells on screen: each pad's light is read through the lambda, and
 * lighting changes, listened to for this object's lifetime, trigger a refresh.
 */
#include "modes/ControllerMirrorDisplay.h"

namespace corvane
{

ControllerMirrorDisplay::ControllerMirrorDisplay (LaunchpadController& c)
    : LaunchpadMirrorDisplay ([&c] (int x, int y)
      {
          const auto cell = c.getState().getLed (x, y);
          return PadLight { cell.lit, cell.colour };
      }),
      controller (c)
{
    controller.addLightingListener (this);
}

ControllerMirrorDisplay::~ControllerMirrorDisplay()
{
    controller.removeLightingListener (this);
}

} // namespace corvane
