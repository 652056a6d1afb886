#pragma once

#include <string_view>

namespace platform {
class Component;
}

// Logs at warning level that a call to component's method did nothing because of what was
// missing, as "NPCAttack.Fire on 'Enemy': no AIComponent". For the guards that drop a call a
// caller expected to do something (a reference the scene did not set, an unknown id); guards
// that are ordinary control flow stay silent.
void LogDropped(const platform::Component& component, std::string_view method,
                std::string_view missing);
