#pragma once

#include <cstdint>
#include <string_view>

namespace platform::desktop {

// SDL's number of a mouse button named "Left", "Middle", "Right", "X1" or "X2"; 0 for any other
// name.
[[nodiscard]] std::uint8_t MouseButtonFromName(std::string_view name);

// The names of the touch-controls axes the desktop feeds outside the binding table.
inline constexpr const char* kMouseXAxis = "Mouse X";
inline constexpr const char* kMouseYAxis = "Mouse Y";
inline constexpr const char* kWheelAxis = "Mouse Scroll Wheel";
inline constexpr const char* kDpadXAxis = "Xbox Dpad X";
inline constexpr const char* kDpadYAxis = "Xbox Dpad Y";

}  // namespace platform::desktop
