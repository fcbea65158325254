#pragma once

// The button code belongs to the Launchpad layer, which sits below the model.
#include "launchpad/LaunchpadButtonCode.h"
