#pragma once

#include "platform/engine/Fwd.h"

// Adds the two ad controllers to services, an object kept for the whole run, unless they are
// live already. Called once by the start-up scene with the other process objects.
void MakeAdServices(platform::GameObject& services);
