#pragma once

#include <cstdint>
#include <string_view>

namespace platform::desktop {

// SDL's number of a mouse button named "Left", "Middle", "Right", "X1" or "X2"; 0 for any other
// name.
[[nodiscard]] std::uint8_t MouseButtonFromName(std::string_view name);

}  // namespace platform::desktop
